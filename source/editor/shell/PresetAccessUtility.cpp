#include "editor/shell/PresetAccessUtility.h"

#include "interfaces/IKivProcessorInterface.h"
#include "model/KivConstants.h"
#include "model/KivFileNameText.h"
#include "model/KivShownPath.h"
#include "model/KivSystemFolders.h"
#include "processor/KivFileNameLimit.h"
#include "processor/KivPropertiesBase.h"

PresetAccessUtility::PresetAccessUtility (IKivProcessorInterface& p, juce::Component& parentComponent,
                                          KivPropertiesBase& s, const juce::String& folder, KivProblemReport r)
    : processor (p), parent (parentComponent), settings (s), defaultFolder (folder), report (std::move (r))
{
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
    const auto start = juce::File::isAbsolutePath (folder) ? juce::File (folder)
                                                           : KivSystemFolders::startFolder (juce::File::userHomeDirectory);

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
    // Appended by the chooser, which asks before overwriting the file so named: "Kit" and
    // "Kit.txt" become "Kit.kivbeat" and "Kit.txt.kivbeat", "Kit.KIVBEAT" keeps its name.
    request.requiredExtension = "." + KivConstants::FilePattern::presetExtension;

    chooser = KivFileChoosers::create();
    chooser->launch (request, [this] (const juce::Array<juce::File>& files)
    {
        if (! files.isEmpty())
            saveTo (files.getFirst().getFullPathName());
    });
}

void PresetAccessUtility::saveTo (const juce::String& path)
{
    if (path.isEmpty())
        return;

    const juce::File file (path);

    // A name that is not UTF-8 is refused before the folder is looked at: by that text the folder
    // seems not to exist.
    if (KivFileNameText::isRefused (path))
    {
        report (failedTitle, "Cannot save to \"" + KivShownPath::of (path) + "\": " + KivFileNameText::whyRefused (path)
                             + ". The kit was not saved.");
        return;
    }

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
