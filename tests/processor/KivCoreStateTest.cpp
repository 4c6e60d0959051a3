#include "support/ActionMessageLog.h"
#include "support/KivCoreRig.h"
#include "support/KivProgramChangeExport.h"

#include "processor/KivProgramChanges.h"
#include "processor/document/KivStateBlock.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace
{
    juce::MemoryBlock stateOf (KivCore& core)
    {
        juce::MemoryBlock block;
        core.getStateInformation (block);
        return block;
    }

    // Runs the message loop (timers, posted steps) until the condition holds, with the shared
    // generous deadline.
    bool waitUntil (const std::function<bool()>& condition)
    {
        return ActionMessageLog::runUntil (condition);
    }

    juce::File presetsFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Kits");
        folder.createDirectory();
        return folder;
    }

    // Replaces the preset name and path in a document's text, which differ between two files of
    // the same kit.
    juce::String withoutIdentity (juce::String text)
    {
        auto document = juce::parseXML (text);
        document->removeAttribute ("name");
        document->removeAttribute ("path");
        return document->toString();
    }
}

class KivCoreState : public ::testing::Test
{
protected:
    KivCoreRig rig;
};

TEST_F (KivCoreState, AFreshStateIsFramedAndComesBackByteForByte)
{
    const auto first = stateOf (*rig.core);
    ASSERT_GT (first.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) first.getData(), 4), "VC2!");
    EXPECT_EQ (static_cast<const char*> (first.getData())[first.getSize() - 1], 0);

    KivCoreRig other;
    other.core->setStateInformation (first.getData(), (int) first.getSize());
    EXPECT_EQ (stateOf (*other.core), first);
}

// Hosts and validators may set a switch to a normalised value between its two states (JUCE
// keeps such a value as given); the document holds the state it reads as, so restoring the
// document gives back its bytes, whatever moved in between.
TEST_F (KivCoreState, SwitchesSetBetweenTheirStatesRoundTripByteForByte)
{
    struct Case { const char* id; float normalised; };
    const Case cases[] = { { "bitenabledpad07", 0.3f }, { "voicegroupchokepad60", 0.2f },
                           { "lockenabledpad43", 0.4f }, { "phasepad01", 0.7f } };

    for (const auto& c : cases)
    {
        auto* parameter = rig.core->getParams().getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        parameter->setValueNotifyingHost (c.normalised);
    }

    const auto saved = stateOf (*rig.core);

    for (auto* parameter : rig.core->getParameters())
        parameter->setValueNotifyingHost (0.45f);

    rig.core->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (stateOf (*rig.core), saved);
}

TEST_F (KivCoreState, AKitWithASampleAndSettingsRestoresAndPlays)
{
    const auto sample = rig.writeSample ("kick", impulseFrames());
    rig.loadSample (4, 0, sample);
    rig.setParameter ("volumepad04", 0.5f);
    rig.setParameter ("voicegrouppad04", 3.0f);
    rig.setParameter ("tunemap0400", 0.625f);
    const auto saved = stateOf (*rig.core);

    KivCoreRig restored;
    restored.core->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto& mapping = restored.core->getSampler().getMapping (4, 0);
    ASSERT_TRUE (KivTestWait::until ([&] { return mapping.loadedSample.load() != nullptr; }));
    ASSERT_NE (mapping.loadedSample.load(), nullptr);
    EXPECT_EQ (stateOf (*restored.core), saved);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 127), 0);
    EXPECT_GT (restored.render (midi).getMagnitude (0, 0, KivCoreRig::blockSize), 0.0f) << "pad 4 plays note 40";
}

TEST_F (KivCoreState, BrokenStatesLeaveAWorkingProcessor)
{
    const auto good = stateOf (*rig.core);
    juce::Random random (3);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        static_cast<char*> (noise.getData())[i] = (char) random.nextInt (256);

    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    juce::MemoryBlock wrongMagic (good);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    for (const auto* block : { &noise, &truncated, &wrongMagic })
        rig.core->setStateInformation (block->getData(), (int) block->getSize());
    rig.core->setStateInformation (nullptr, 0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    rig.render (midi);
    EXPECT_EQ (stateOf (*rig.core).getSize(), good.getSize()) << "still a whole kit";
}

TEST_F (KivCoreState, APresetSavedAndLoadedAgainGivesTheSameKit)
{
    rig.setParameter ("pitchpad02", 0.8f);
    rig.setParameter ("volume", 0.6f);
    const auto file = presetsFolder().getChildFile ("Mine.kivbeat");
    ASSERT_TRUE (rig.core->savePreset (file.getFullPathName()).wasOk());

    KivCoreRig other;
    other.core->loadPreset (file.getFullPathName());
    ActionMessageLog::deliverPending();

    EXPECT_EQ (other.core->getPresetName(), "Mine");
    EXPECT_EQ (other.core->getPresetPath(), file.getFullPathName());
    EXPECT_EQ (withoutIdentity (juce::String::fromUTF8 ((const char*) stateOf (*other.core).getData() + 8)),
               withoutIdentity (juce::String::fromUTF8 ((const char*) stateOf (*rig.core).getData() + 8)));
}

TEST_F (KivCoreState, LoadingTheDefaultPresetClearsThePresetPathAndMidiLearnBlocksLoads)
{
    const auto file = presetsFolder().getChildFile ("default.kivbeat");
    ASSERT_TRUE (rig.core->savePreset (file.getFullPathName()).wasOk());

    rig.core->setPresetPath ("/elsewhere/kit.kivbeat");
    rig.setParameter ("midilearn", 1.0f);
    rig.core->loadPreset (file.getFullPathName());
    EXPECT_EQ (rig.core->getPresetPath(), "/elsewhere/kit.kivbeat") << "ignored while learning";

    rig.setParameter ("midilearn", 0.0f);
    rig.core->loadPreset (file.getFullPathName());
    EXPECT_EQ (rig.core->getPresetPath(), "");
    EXPECT_EQ (rig.core->getPresetName(), "default");
}

// Offline, a program change is loaded by the block itself, from the presets read ahead (the
// first, and those around the current one) or, for a jump past them, from the file. Either way
// the positions count in natural order.
TEST_F (KivCoreState, OfflineProgramChangesLoadPresetsInNaturalOrder)
{
    const auto folder = presetsFolder();
    for (const auto* name : { "kit10", "kit3", "kit2", "kit1" })
    {
        rig.setParameter ("pitchpad00", (float) juce::String (name).getTrailingIntValue() / 20.0f);
        ASSERT_TRUE (rig.core->savePreset (folder.getChildFile (juce::String (name) + ".kivbeat").getFullPathName()).wasOk());
    }

    rig.core->setNonRealtime (true);
    auto& ahead = rig.core->getProgramChanges();
    ahead.readAhead();

    struct Case { int program; const char* expected; };
    for (const auto& c : { Case { 1, "kit2" }, Case { 2, "kit3" }, Case { 0, "kit1" },
                           Case { 3, "kit10" }, Case { 4, "kit10" } })
    {
        SCOPED_TRACE (c.program);
        ASSERT_TRUE (waitUntil ([&] { return ahead.isReadAheadDone(); }));

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, c.program), 0);
        rig.render (midi);

        EXPECT_EQ (rig.core->getPresetName(), c.expected) << "loaded within the block";
        EXPECT_NEAR (rig.core->getParams().getParameterRealValue ("pitchpad00"),
                     (float) juce::String (c.expected).getTrailingIntValue() / 20.0f, 1.0e-4f);
    }
}

// A FIFO among the presets would block whoever opens it for ever: program changes pass it by.
TEST_F (KivCoreState, AFifoAmongThePresetsBlocksNoProgramChange)
{
    const auto folder = presetsFolder();
    ASSERT_TRUE (rig.core->savePreset (folder.getChildFile ("b.kivbeat").getFullPathName()).wasOk());
    ASSERT_EQ (mkfifo (folder.getChildFile ("a.kivbeat").getFullPathName().toRawUTF8(), 0600), 0);

    rig.core->setNonRealtime (true);
    auto& ahead = rig.core->getProgramChanges();
    ahead.readAhead();
    ASSERT_TRUE (waitUntil ([&] { return ahead.isReadAheadDone(); }));

    for (const int program : { 0, 1 })
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
        rig.render (midi);
        ASSERT_TRUE (waitUntil ([&] { return ahead.isReadAheadDone(); }));
    }

    EXPECT_TRUE (waitUntil ([&] { return rig.core->getPresetName() == "b"; }));
}

namespace
{
    // A constant sample: its sign tells which kit plays.
    std::vector<float> constantFrames (float value, int length = 48000)
    {
        return std::vector<float> ((size_t) length, value);
    }

    // Two presets of one pad each, "a" playing +0.5 and "b" playing -0.5 on note 36; a before b
    // in the listing.
    void writeSignedKits()
    {
        KivCoreRig maker;
        const auto folder = presetsFolder();
        maker.loadSample (0, 0, maker.writeSample ("plus", constantFrames (0.5f)));
        ASSERT_TRUE (maker.core->savePreset (folder.getChildFile ("a.kivbeat").getFullPathName()).wasOk());
        maker.loadSample (0, 0, maker.writeSample ("minus", constantFrames (-0.5f)));
        ASSERT_TRUE (maker.core->savePreset (folder.getChildFile ("b.kivbeat").getFullPathName()).wasOk());
    }

    using KivProgramChangeExport::blocksRendered;
    using KivProgramChangeExport::changeSample;

    enum class RenderThread
    {
        message,            // the host renders on its message thread
        ownWithLoop,        // on a thread of its own while the message loop runs
        ownLoopBlocked      // on a thread of its own while the message thread waits for it
    };

    // An offline export of kit "a": a note at the start, then a program change to "b" in the
    // middle of a block with a note at the same sample. The left output of every block, rendered
    // on the thread given.
    std::vector<float> exportWithProgramChange (RenderThread where)
    {
        KivCoreRig rig;
        rig.core->loadPreset (presetsFolder().getChildFile ("a.kivbeat").getFullPathName());
        const auto& mapping = rig.core->getSampler().getMapping (0, 0);
        EXPECT_TRUE (waitUntil ([&]
        {
            const auto* sample = mapping.loadedSample.load();
            return ! rig.core->hasPadsToRead() && sample != nullptr && sample->path.endsWith ("plus.wav")
                && mapping.length.load() == sample->getLength();
        }));

        rig.core->setNonRealtime (true);
        std::vector<float> left;
        const auto render = [&] { left = KivProgramChangeExport::render (rig); };

        if (where == RenderThread::message)
        {
            render();
        }
        else if (where == RenderThread::ownWithLoop)
        {
            std::atomic<bool> done { false };
            std::thread renderer ([&] { render(); done = true; });
            EXPECT_TRUE (waitUntil ([&] { return done.load(); }));
            renderer.join();
        }
        else
        {
            std::thread (render).join();
        }

        if (where != RenderThread::ownLoopBlocked)
            EXPECT_EQ (rig.core->getPresetName(), "b");

        return left;
    }
}

// An offline export is the same every time, and the program change takes effect at its sample:
// kit "a" up to it, kit "b" from it on, no silent blocks while "b" loads. The host may render on
// its message thread (this one), or on another while the message loop runs.
TEST_F (KivCoreState, AnOfflineProgramChangeTakesEffectAtItsSampleTheSameEveryTime)
{
    writeSignedKits();

    struct Case { const char* what; RenderThread where; };
    std::vector<float> first;

    for (const auto& c : { Case { "on the message thread", RenderThread::message },
                           Case { "the same again", RenderThread::message },
                           Case { "on a thread of its own", RenderThread::ownWithLoop } })
    {
        SCOPED_TRACE (c.what);
        const auto left = exportWithProgramChange (c.where);
        ASSERT_EQ (left.size(), (size_t) (blocksRendered * KivCoreRig::blockSize));

        for (int i = changeSample - 300; i < changeSample; ++i)
            ASSERT_GT (left[(size_t) i], 0.0f) << "kit a plays before the change, at " << i;

        for (int i = changeSample; i < (int) left.size(); ++i)
            ASSERT_LE (left[(size_t) i], 0.0f) << "nothing of kit a after the change, at " << i;

        for (int i = changeSample + 64; i < (int) left.size(); ++i)
            ASSERT_LT (left[(size_t) i], 0.0f) << "kit b plays from the change on, at " << i;

        KivProgramChangeExport::expectSameAsFirst (first, left);
    }
}

// A host that blocks its message thread until its render has ended: the block cannot write the
// kit while that thread may run its timers, and it never waits for it for good. The program is
// loaded by the message thread once it runs again, as in real time.
TEST_F (KivCoreState, AnOfflineProgramChangeWhileTheMessageThreadIsBlockedNeverHangs)
{
    writeSignedKits();
    const auto left = exportWithProgramChange (RenderThread::ownLoopBlocked);
    EXPECT_EQ (left.size(), (size_t) (blocksRendered * KivCoreRig::blockSize));
}
