#include "editor/shell/PresetAccessUtility.h"

#include "interfaces/IKivProcessorInterface.h"
#include "model/KivConstants.h"
#include "model/KivShownPath.h"
#include "processor/KivFileNameLimit.h"
#include "processor/KivPropertiesBase.h"

PresetAccessUtility::PresetAccessUtility (IKivProcessorInterface& p, juce::Component& parentComponent,
                                          KivPropertiesBase& s, const juce::String& folder, KivProblemReport r)
    : processor (p), parent (parentComponent), settings (s), defaultFolder (folder), report (std::move (r))
{
}

juce::String PresetAccessUtility::withPresetExtension (const juce::String& chosenPath)
{
    const auto dotted = "." + KivConstants::FilePattern::presetExtension;

    if (juce::File::createFileWithoutCheckingPath (chosenPath).getFileExtension().equalsIgnoreCase (dotted))
        return chosenPath;

    return chosenPath + dotted;
}

void PresetAccessUtility::savePreset()
{
    juce::String folder;
    const auto presetPath = processor.getPresetPath();

    if (presetPath.isNotEmpty() && juce::File::isAbsolutePath (presetPath) && juce::File (presetPath).existsAsFile())
        folder = juce::File (presetPath).getParentDirectory().getFullPathName();

    if (folder.isEmpty())
        folder = settings.getValue (settingsKey, defaultFolder);

    // A remembered folder from another machine or a damaged setting names nothing usable here.
    const auto start = juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    KivFileChooserRequest request;
    request.title = "Save preset.";
    // The kit's name may be up to 4096 characters long and hold anything: the proposal is a name
    // the folder's file system accepts.
    request.startFolder = start.getChildFile (KivFileNameLimit::proposal (processor.getPresetName(), "." + KivConstants::FilePattern::presetExtension, start));
    request.patterns = "*." + KivConstants::FilePattern::presetExtension;
    request.nativeDialog = true;
    request.parent = &parent;
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;

    // The extension test is made here (not by the chooser) so that "Kit.txt" becomes
    // "Kit.txt.kivbeat" while "Kit.KIVBEAT" keeps its name.
    chooser = KivFileChoosers::create();
    chooser->launch (request, [this] (const juce::Array<juce::File>& files)
    {
        if (! files.isEmpty())
            saveTo (files.getFirst().getFullPathName());
    });
}

void PresetAccessUtility::saveTo (const juce::String& chosen)
{
    if (chosen.isEmpty())
        return;

    const auto path = withPresetExtension (chosen);
    const juce::File file (path);

    if (! file.getParentDirectory().isDirectory())
    {
        report (failedTitle, "The folder \"" + KivShownPath::of (file.getParentDirectory()) + "\" does not exist. The kit was not saved.");
        return;
    }

    // A failed write leaves the shown name, the current preset and the remembered folder as they
    // were: the processor puts its name and path back, and the folder is only stored on success.
    const auto result = processor.savePreset (path);

    if (result.failed())
    {
        report (failedTitle, result.getErrorMessage() + ". The kit was not saved to \"" + KivShownPath::of (path) + "\".");
        return;
    }

    settings.setValue (settingsKey, file.getParentDirectory().getFullPathName());
}
