// Writes pictures of the editor for people to look at: the whole editor at scale 1 and at the
// first-open size, with and without the browser column, with the pad editor and the preset
// browser open, the pad grid in its three layouts, and every shared widget in its states. Runs on a private X server with a fresh
// HOME and a small kit of generated samples loaded.
//
//     kivbeat_screenshots <output folder>
#include "editor/shell/KivFileUtilities.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/ViewState.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"
#include "support/KivWidgetGallery.h"
#include "support/XvfbTestDisplay.h"

#include <cmath>
#include <cstdlib>

namespace
{
    // A decaying tone, different per pad, so the kit has samples to show.
    juce::File writeTone (const juce::File& folder, const juce::String& name, float frequency)
    {
        constexpr int length = 22050;
        std::vector<float> left (length), right (length);

        for (int i = 0; i < length; ++i)
        {
            const auto decay = std::exp (-6.0f * (float) i / length);
            left[(size_t) i] = 0.8f * decay * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) i / 44100.0f);
            right[(size_t) i] = left[(size_t) i];
        }

        const auto file = folder.getChildFile (name + ".wav");
        writeWavFile (file, 0, length, left.data(), right.data(), 44100.0f);
        return file;
    }

    void loadFixtureKit (KivCore& core, const juce::File& folder)
    {
        const juce::StringArray names { "kick", "snare", "hat", "clap", "tom" };

        for (int pad = 0; pad < names.size(); ++pad)
            core.loadFile (writeTone (folder, names[pad], 60.0f * (float) (pad + 1)).getFullPathName(), pad, 0, false);
    }

    bool shoot (KivEditorTestRig& rig, const juce::File& folder, const juce::String& name)
    {
        KivEditorTestRig::waitUntil ([] { return false; }, 300); // let timers and loads settle
        const auto file = folder.getChildFile (name + ".png");
        const auto ok = KivEditorTestRig::writePng (rig.snapshot(), file);
        std::printf ("%s %s (%d x %d)\n", ok ? "wrote" : "FAILED", file.getFullPathName().toRawUTF8(),
                     rig.window().getWidth(), rig.window().getHeight());
        return ok;
    }

    bool shootComponent (juce::Component& component, const juce::File& folder, const juce::String& name)
    {
        KivEditorTestRig::waitUntil ([] { return false; }, 300);
        const auto file = folder.getChildFile (name + ".png");
        const auto ok = KivEditorTestRig::writePng (KivEditorTestRig::snapshot (component), file);
        std::printf ("%s %s\n", ok ? "wrote" : "FAILED", file.getFullPathName().toRawUTF8());
        return ok;
    }

    // The grid at 32, 16 and 64 pads (set as the host would, through the parameter): a named pad
    // and a multi-selection at 32, then pad 1 soloed at 64.
    bool shootPadGrid (KivEditorTestRig& rig, const juce::File& folder)
    {
        auto& grid = *rig.content().padGrid;
        auto& sampler = rig.core->getSampler();
        auto& params = rig.core->getParams();
        auto ok = true;

        auto setPads = [&] (float normalised) {
            params.getParameter (KivConstants::GlobalStem::numberOfPadsMode)->setValueNotifyingHost (normalised);
            KivEditorTestRig::waitUntil ([] { return false; }, 300); // the grid returns to pad 1
        };

        setPads (0.5f);
        sampler.getPad (1).name = "Snare_Tight_01";
        grid.getPadView (1).refreshName();
        grid.padSelected (2);
        grid.setPadInSelection (6, true);
        grid.setPadInSelection (7, true);
        ok &= shootComponent (grid, folder, "pads-32");

        setPads (0.0f);
        grid.padSelected (2);
        ok &= shootComponent (grid, folder, "pads-16");

        setPads (1.0f);
        params.setParameterValue (makePadParameterId (KivConstants::PadStem::padSolo, 0), 1.0f);
        grid.padSelected (2);
        grid.step();
        ok &= shootComponent (grid, folder, "pads-64-solo");

        params.setParameterValue (makePadParameterId (KivConstants::PadStem::padSolo, 0), 0.0f);
        setPads (0.0f);
        return ok;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    output.createDirectory();

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("kivbeat-screenshots-" + juce::Uuid().toString());
    home.getChildFile ("Music").createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_MUSIC_DIR", home.getChildFile ("Music").getFullPathName().toRawUTF8(), 1);

    auto& server = XvfbTestDisplay::shared();

    if (! server.isOpen())
    {
        std::fprintf (stderr, "no X server: %s\n", server.startError().toRawUTF8());
        return 1;
    }

    auto ok = true;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        {
            KivEditorTestRig rig;
            loadFixtureKit (*rig.core, home.getChildFile ("Music"));

            rig.openEditor();
            ok &= shoot (rig, output, "editor-first-open");

            rig.window().setSize (1400, 1002);
            ok &= shoot (rig, output, "editor-scale1");

            rig.click (rig.content().topBar->browserToggle);
            ok &= shoot (rig, output, "editor-scale1-no-browser");

            rig.closeEditor();
            rig.core->getProperties().getUserSettings().removeValue ("scale");
            rig.openEditor();
            ok &= shoot (rig, output, "editor-first-open-no-browser");

            rig.click (rig.content().topBar->browserToggle);
            rig.window().setSize (1400, 1002);
            rig.pressKey (juce::KeyPress ('e'));
            ok &= shoot (rig, output, "editor-pad-editor");
            rig.pressKey (juce::KeyPress ('e'));

            rig.content().toolbar->showPresetBrowser();
            ok &= shoot (rig, output, "editor-preset-browser");
            rig.content().toolbar->hidePresetBrowser();

            ok &= shootPadGrid (rig, output);

            rig.core->setLatencySamples (512);
            ok &= shoot (rig, output, "editor-latency");
        }
        {
            KivWidgetGallery gallery;
            const auto file = output.getChildFile ("widgets.png");
            ok &= KivEditorTestRig::writePng (KivEditorTestRig::snapshot (gallery), file);
            std::printf ("wrote %s\n", file.getFullPathName().toRawUTF8());
        }
    }

    home.deleteRecursively();
    return ok ? 0 : 1;
}
