/*
 * Runs the save and open dialogs for one pad's pad files and moves the pad between the processor
 * and disk. savePad and loadPad each fill a KivFileChooserRequest, start the dialog in the folder
 * of the remembered pad path, and keep the chooser in a member so that only one dialog is open at
 * a time. The chooser's callback then calls writePadFile or readPadFile, which do the file work
 * without any dialog. A successful save, or an open of a path the settings can hold, stores the
 * path under currentPadPath for the next dialog.
 */
#include "editor/pads/SaveSinglePad.h"

#include "editor/pads/KivPadFile.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/pads/KivPadMessages.h"
#include "interfaces/IKivProcessor.h"
#include "model/KivConstants.h"
#include "model/KivFileNameText.h"
#include "model/KivShownPath.h"
#include "processor/KivFileNameLimit.h"
#include "processor/KivTemporarySave.h"
#include "processor/document/KivKitDocumentReader.h"

juce::File SaveSinglePad::startFolder (IKivProcessor& processor) const
{
    // The stored path is the last pad file; its folder is where the dialog opens.
    auto folder = getDefaultFolder (processor.getProperty (KivConstants::SettingsKey::currentPadPath));
    // When the stored path no longer names an existing file, the value is used as the start folder
    // as it stands.
    return folder.existsAsFile() ? folder.getParentDirectory() : folder;
}

void SaveSinglePad::savePad (const juce::String& name, IKivProcessor& processor, int pad, juce::Component& owner)
{
    KivFileChooserRequest request;
    request.title = "Save Pad";
    const auto folder = startFolder (processor);
    // The name is made legal for a file name, then passed with the extension and folder to
    // KivFileNameLimit::proposal; the result, as a child of the folder, is the file the dialog
    // proposes.
    request.startFolder = folder.getChildFile (KivFileNameLimit::proposal (juce::File::createLegalFileName (name), KivPadFile::extension(), folder));
    request.patterns = "*" + KivPadFile::extension();
    // With warnAboutOverwriting, the dialog asks before an existing file is chosen for saving.
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;
    request.requiredExtension = KivPadFile::extension();
    request.nativeDialog = true;
    request.parent = KivFileChoosers::dialogParentFor (owner);

    // Replacing the held chooser drops any dialog still open from an earlier call.
    chooser = KivFileChoosers::create();
    // The callback runs when the dialog is dismissed. The pad index is copied, while the processor
    // and owner are referenced.
    chooser->launch (request, [&processor, pad, &owner] (const juce::Array<juce::File>& files) {
        // An empty selection or an empty path means the dialog was cancelled: nothing is written
        // and the setting keeps its value.
        if (files.isEmpty() || files.getFirst().getFullPathName().isEmpty())
            return;

        const auto file = files.getFirst();

        // Only a successful write updates the remembered path, so a failed save leaves the next
        // dialog in the previous folder.
        if (const auto written = writePadFile (processor, pad, file); written.wasOk())
            processor.setProperty (KivConstants::SettingsKey::currentPadPath, file.getFullPathName());
        else
            KivPadMessages::show (owner, "Pad not saved", "The pad could not be written to " + KivShownPath::of (file) + ": "
                                                       + written.getErrorMessage() + ".");
    });
}

void SaveSinglePad::loadPad (IKivProcessor& processor, int pad, juce::Component& owner)
{
    KivFileChooserRequest request;
    request.title = "Open Pad";
    request.startFolder = startFolder (processor);
    request.patterns = "*" + KivPadFile::extension();
    request.nativeDialog = true;
    request.parent = KivFileChoosers::dialogParentFor (owner);

    chooser = KivFileChoosers::create();
    chooser->launch (request, [&processor, pad, &owner] (const juce::Array<juce::File>& files) {
        if (files.isEmpty() || files.getFirst().getFullPathName().isEmpty())
            return;

        const auto file = files.getFirst();
        readPadFile (processor, pad, file, owner);

        // Remembered for the next dialog even when the file was refused, but never a path whose
        // names are not UTF-8: the settings are a UTF-8 document and cannot keep it.
        if (! KivFileNameText::isRefused (file.getFullPathName()))
            processor.setProperty (KivConstants::SettingsKey::currentPadPath, file.getFullPathName());
    });
}

juce::Result SaveSinglePad::writePadFile (IKivProcessor& processor, int pad, const juce::File& file)
{
    // A null element means the processor could not describe the pad; no file is touched then.
    auto element = processor.createPadXml (pad, file.getFullPathName());

    if (element == nullptr)
        return juce::Result::fail ("the pad could not be described");

    // Written into a temporary file that replaces the old one only when whole; each failure keeps
    // the operating system's reason.
    return KivTemporarySave::saveStream (file, [&element] (juce::OutputStream& out)
    {
        // Written as UTF-8 with no byte-order mark, keeping the text's own line endings; returning
        // true reports the write as successful.
        out.writeText (KivPadFile::toText (*element), false, false, nullptr);
        return true;
    });
}

bool SaveSinglePad::readPadFile (IKivProcessor& processor, int pad, const juce::File& file, const juce::Component& owner)
{
    // The result holds either a pad or, when the file was refused, the message that is shown.
    auto read = KivPadFile::fromFile (file);

    if (read.pad == nullptr)
    {
        KivPadMessages::show (owner, KivKitDocumentReader::padFileRefusedTitle, read.error);
        return false;
    }

    // Ownership of the parsed pad passes to the processor along with the file's path.
    processor.loadPad (std::move (read.pad), pad, file.getFullPathName());
    return true;
}
