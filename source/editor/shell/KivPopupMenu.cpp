#include "editor/shell/KivPopupMenu.h"

#include "editor/shell/KivNeighbourSampleFile.h"
#include "editor/shell/platform/KivBoundedRandom.h"
#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivProcessorInterface.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivMapping.h"
#include "model/KivSystemFolders.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"

namespace
{
    // "Random all samples" touches the first four mappings of each pad only.
    constexpr int randomisedMappings = 4;
    constexpr int numOutputs = 16;

    bool isWritableFile (const juce::String& path)
    {
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            return false;

        const juce::File file (path);
        return file.existsAsFile() && file.hasWriteAccess();
    }
}

KivPopupMenu::KivPopupMenu (IKivProcessor& c, IKivProcessorInterface& p, Params& pa, KivPropertiesBase& s,
                            IKivSampler& sa, KivProblemReport r)
    : core (c), processor (p), params (pa), settings (s), sampler (sa), report (std::move (r))
{
}

KivPopupMenu::~KivPopupMenu() = default;

juce::PopupMenu KivPopupMenu::showMenu()
{
    const auto defaultFile = settings.getDefaultPresetFile();
    const bool hasDefault = defaultFile.isNotEmpty() && juce::File::isAbsolutePath (defaultFile)
                            && juce::File (defaultFile).existsAsFile();
    const auto presetPath = processor.getPresetPath();
    const auto presetFileName = presetPath.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);

    juce::PopupMenu menu;
    menu.addItem (loadInit, "Load Init Preset");
    menu.addItem (loadDefault, "Load Default Preset", hasDefault);
    menu.addItem (generalMidiNames, "Set general MIDI drum names");
    menu.addItem (lockNotes, "Lock MIDI note mapping", true, params.lockMidiNoteMapping);
    menu.addItem (lockNames, "Lock PAD names", true, params.lockPadNames);
    menu.addItem (lockOutputs, "Lock PAD outputs", true, params.lockPadOutputs);
    menu.addItem (sequencedOutputs, "Assign sequenced outputs to first 16 pads ");
    menu.addItem (randomSamples, "Random all samples");
    menu.addItem (setDefault, "Set Default Preset");
    menu.addItem (reloadSamples, "Reload Samples");
    menu.addItem (copyToPresetFolder, "Copy Samples to Preset Directory (" + presetFileName + ")", isWritableFile (presetPath));
    menu.addItem (copyToFolder, "Copy Samples to Directory...");
    return menu;
}

void KivPopupMenu::optionsMenuCallback (int result)
{
    switch (result)
    {
        case loadInit:           core.loadInitPreset (false); break;
        case reloadSamples:      core.reloadSamples(); params.missingSamplesDismissed = false; break;
        case copyToPresetFolder: reportIfFailed (copyFailedTitle, core.copySamplesToPresetDirectory()); break;
        case setDefault:         reportIfFailed (defaultFailedTitle, core.saveDefaultPreset()); break;
        case loadDefault:        core.loadDefaultPreset(); break;
        case copyToFolder:       copySamplesToChosenFolder(); break;
        case generalMidiNames:   core.setGeneralMidiDrumNames(); break;
        case lockNotes:          params.lockMidiNoteMapping = ! params.lockMidiNoteMapping; break;
        case lockNames:          params.lockPadNames = ! params.lockPadNames; break;
        case lockOutputs:        params.lockPadOutputs = ! params.lockPadOutputs; break;
        case sequencedOutputs:   assignSequencedOutputs(); break;
        case randomSamples:      randomiseSamples(); break;
        default: break;
    }
}

void KivPopupMenu::reportIfFailed (const juce::String& title, const juce::Result& result)
{
    if (result.failed() && report)
        report (title, result.getErrorMessage());
}

void KivPopupMenu::copySamplesToChosenFolder()
{
    chooser = KivFileChoosers::create();
    chooser->launch (KivFileChooserRequest::directory (KivSystemFolders::startFolder (juce::File::userDocumentsDirectory), dialogParent),
                     [this] (const juce::Array<juce::File>& chosen)
                     {
                         if (! chosen.isEmpty() && chosen.getFirst().getFullPathName().isNotEmpty())
                             reportIfFailed (copyFailedTitle, core.copySamplesToDirectory (chosen.getFirst().getFullPathName()));
                     });
}

// Pads 0..15 take the outputs in order, the rest the last one; the output lock does not apply
// to this explicit command.
void KivPopupMenu::assignSequencedOutputs()
{
    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
    {
        if (auto* parameter = params.getParameter (makePadParameterId (KivConstants::PadStem::output, pad)))
        {
            const auto index = (float) juce::jmin (pad, numOutputs - 1);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (index));
        }
    }
}

// One undo step for the whole kit. The generator is not seeded again here: two uses within one
// second would otherwise pick the same files.
// Each pick starts from the file the mapping was last asked for, not from its live path: a live
// path changes only when the mapping's loading job starts on a worker, so right after a kit load,
// a drop or an undo it may still name the old file or none, and the pick would come from the
// wrong folder or not happen at all.
void KivPopupMenu::randomiseSamples()
{
    params.undoManager.beginNewTransaction();

    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
    {
        juce::StringArray current, chosen;

        for (int m = 0; m < randomisedMappings; ++m)
        {
            current.add (params.getRequestedSamplePath (pad, m));
            chosen.add (KivNeighbourSampleFile::findOrKeep (current[m], KivBoundedRandom::nextPositiveOffset()));
        }

        for (int m = 0; m < randomisedMappings; ++m)
            if (chosen[m] != current[m])
                params.setSamplePath (pad, m, chosen[m], false, true, true, true);
    }
}
