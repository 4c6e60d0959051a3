// A document that is not a pad, entering by any of the processor's own ways of loading a pad:
// the pad keeps its sample, name and settings, and the user is told.

#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "processor/document/KivKitDocumentReader.h"
#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

namespace refusedpad
{
    // Places the test's pad file directly in the home folder of the process running the test.
    juce::File homeChild (const juce::String& name)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    }

    // What a kit document saved under a pad file's name holds: a whole kit, its name and volume.
    const juce::String kitDocument { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                     "<kivbeat version=\"13\" name=\"Whole Kit\" volume=\"0.25\">"
                                     "<pads><pad version=\"13\" name=\"kit pad\"/></pads><midimap/></kivbeat>" };

    // One route by which a pad can be loaded, so a single loop body checks every route against the
    // same expectations; the name shows in each failure through SCOPED_TRACE.
    struct Way
    {
        const char* name;
        std::function<void (KivCore&, int pad, const juce::File& file)> load;
    };
}

TEST (KivRefusedPadFile, AKitDocumentAsAPadFileLeavesThePadAsItWasAndSaysSo)
{
    using namespace refusedpad;
    KivCoreRig rig;
    auto& core = *rig.core;
    const auto sample = rig.writeSample ("kept", impulseFrames (480));
    const auto padFile = homeChild ("whole kit.kivbeatpad");
    // The file has a pad file's name but holds a whole kit document, which is the case being
    // refused.
    ASSERT_TRUE (padFile.replaceWithText (kitDocument));

    const Way ways[] {
        { "loadFile (a pad file chosen or dropped)", [] (KivCore& c, int pad, const juce::File& f) { c.loadFile (f.getFullPathName(), pad, 0, false); } },
        { "loadPad (a parsed document)", [] (KivCore& c, int pad, const juce::File& f) {
              // Parsing here hands loadPad the kit's root element directly, so the refusal must
              // come from loadPad itself and not from any check on the file.
              c.loadPad (juce::parseXML (f.loadFileAsString()), pad, f.getFullPathName()); } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        constexpr int pad = 5;
        // Each pass sets pad 5 to a known sample, name and volume, so a refused load can be told
        // apart from one that reset the pad.
        rig.loadSample (pad, 0, sample);
        core.getSampler().getPad (pad).name = "user's pad";
        rig.setParameter (makePadParameterId ("volume", pad), 0.3f);
        // The volume is read back from the parameters instead of being taken as 0.3, so the later
        // comparison uses whatever value the parameter really holds.
        const auto volumeBefore = core.getParams().getParameterRealValue (makePadParameterId ("volume", pad));
        core.getParams().undoManager.beginNewTransaction();
        // Drains the messages left by the setup, so the count below sees only what the load said.
        core.takeUserMessages();

        way.load (core, pad, padFile);

        const auto& mapping = core.getSampler().getMapping (pad, 0);
        EXPECT_EQ (core.getSamplePath (pad, 0), sample.getFullPathName());
        // Asserted first, so the next line never dereferences a null sample.
        ASSERT_NE (mapping.loadedSample.load(), nullptr);
        EXPECT_EQ (mapping.loadedSample.load()->path, sample.getFullPathName());
        EXPECT_EQ (core.getSampler().getPad (pad).name, "user's pad");
        EXPECT_EQ (core.getParams().getParameterRealValue (makePadParameterId ("volume", pad)), volumeBefore);
        // "Whole Kit" is the name inside the kit document, so it must not become the preset name.
        EXPECT_NE (core.getPresetName(), "Whole Kit");
        EXPECT_FALSE (core.getSampler().isLoading());

        const auto messages = core.takeUserMessages();
        // Exactly one message: the user is told once per refused load.
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, "KIV-Beat: Pad file not loaded");
        EXPECT_TRUE (messages[0].text.contains ("not a pad")) << messages[0].text;
    }
}
