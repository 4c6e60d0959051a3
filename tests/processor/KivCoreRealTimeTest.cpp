// Zero heap operations on the audio thread in real time, path by path: the first block after
// prepareToPlay and after a rate change, tempo changes from the host, host automation that moves
// a sample window across itself or changes the visible-pad count (both announced to the editor),
// and MIDI controllers retargeted in panel mode. What such a path asks of the message thread is
// delivered by the processor's 20 ms timer; each case also checks that it arrives.

#include "engine/Engine.h"
#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"
#include "support/ActionMessageLog.h"
#include "support/AllocationProbe.h"
#include "support/KivCoreRig.h"

#include <chrono>
#include <thread>

namespace
{
    class ChangingTempo : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (true);
            info.setPpqPosition (0.0);
            return info;
        }

        double bpm = 120.0;
    };

    // Runs the message loop until the condition holds or a generous deadline passes.
    bool deliveredWithin (const std::function<bool()>& condition)
    {
        return ActionMessageLog::runUntil (condition);
    }

    int heapOperationsOf (const std::function<void()>& audioThreadWork)
    {
        AllocationProbe probe;
        audioThreadWork();
        return probe.operations();
    }

    // Host automation as it arrives on the host's audio thread (not the message thread, where
    // announcements are sent at once): the heap operations that thread makes.
    int heapOperationsOfAutomation (KivCore& core, std::initializer_list<std::pair<juce::String, float>> moves)
    {
        std::vector<std::pair<juce::RangedAudioParameter*, float>> targets;

        for (const auto& [id, value] : moves)
            targets.emplace_back (core.getParams().getParameter (id), value);

        int operations = -1;
        std::thread audio ([&]
        {
            operations = heapOperationsOf ([&]
            {
                for (auto& [parameter, value] : targets)
                    parameter->setValueNotifyingHost (value);
            });
        });
        audio.join();
        return operations;
    }
}

class KivCoreRealTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! AllocationProbe::isAvailable())
            GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    }

    juce::AudioBuffer<float> buffer { 4, KivCoreRig::blockSize };
    juce::MidiBuffer midi;

    int renderCounted (KivCore& core)
    {
        buffer.clear();
        return heapOperationsOf ([&] { core.processBlock (buffer, midi); });
    }
};

TEST_F (KivCoreRealTime, TheFirstBlockAfterPreparingAndAfterARateChangeAllocatesNothing)
{
    auto core = std::make_unique<KivCore>();
    midi.ensureSize (1024);

    for (const double rate : { 48000.0, 44100.0, 96000.0, 50.0 })
    {
        SCOPED_TRACE (rate);
        core->releaseResources();
        core->setRateAndBufferSizeDetails (rate, KivCoreRig::blockSize);
        core->prepareToPlay (rate, KivCoreRig::blockSize);

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        EXPECT_EQ (renderCounted (*core), 0);
        EXPECT_EQ (core->getEngine().sampleRate, rate > 100.0 ? (float) rate : 44100.0f);
    }
}

TEST_F (KivCoreRealTime, TempoChangesAllocateNothingAndReachTheMessageThread)
{
    KivCoreRig rig;
    ChangingTempo playHead;
    rig.core->setPlayHead (&playHead);
    rig.render();

    for (int block = 0; block < 10; ++block)
    {
        playHead.bpm = 90.0 + block;
        EXPECT_EQ (renderCounted (*rig.core), 0) << "block " << block;
    }

    EXPECT_EQ (rig.core->getBpm(), 99.0f);
    rig.core->setPlayHead (nullptr);
}

TEST_F (KivCoreRealTime, AutomationThatCrossesTheSampleWindowAllocatesNothingAndIsAnnounced)
{
    KivCoreRig rig;
    rig.loadSample (0, 0, rig.writeSample ("long", std::vector<float> (4800, 0.5f)));
    rig.render();

    ActionMessageLog log (rig.core->getSampler());
    const auto startId = makeMappingParameterId (KivConstants::MappingStem::start, 0, 0);
    const auto endId = makeMappingParameterId (KivConstants::MappingStem::end, 0, 0);

    // The host's automation arrives on the audio thread, before the block.
    EXPECT_EQ (heapOperationsOfAutomation (*rig.core, { { endId, 0.2f }, { startId, 0.9f } }), 0);
    EXPECT_EQ (renderCounted (*rig.core), 0);

    const auto& mapping = rig.core->getSampler().getMapping (0, 0);
    EXPECT_LE (mapping.start.load(), mapping.end.load()) << "the window is back in order at once";
    EXPECT_TRUE (deliveredWithin ([&] { return log.countOf (KivConstants::Message::fixedStartEndPositions) > 0; }));
}

TEST_F (KivCoreRealTime, PadCountAutomationAllocatesNothingAndIsAnnounced)
{
    KivCoreRig rig;
    rig.render();
    ActionMessageLog log (rig.core->getSampler());

    for (const float mode : { 1.0f, 0.0f, 0.5f })
        EXPECT_EQ (heapOperationsOfAutomation (*rig.core, { { KivConstants::GlobalStem::numberOfPadsMode, mode } }), 0);

    EXPECT_EQ (rig.core->getSampler().getNumberOfVisiblePads(), 32);
    EXPECT_TRUE (deliveredWithin ([&] { return log.countOf (KivConstants::Message::numberOfPadsChanged) > 0; }));
}

TEST_F (KivCoreRealTime, ControllersRetargetedInPanelModeAllocateNothing)
{
    KivCoreRig rig;
    rig.setParameter ("midilearn", 1.0f);
    rig.setParameter ("volumemap0302", 0.0f);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, 0), 0);
    rig.render (midi);
    rig.setParameter ("midilearn", 0.0f);
    rig.setParameter ("panelmode", 1.0f);

    auto& view = rig.core->getSampler().getViewState();
    view.selectedPad = 10;
    view.selectedMapping = 1;
    midi.ensureSize (1024);

    for (int block = 0; block < 4; ++block)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, 127), block);
        EXPECT_EQ (renderCounted (*rig.core), 0) << "block " << block;
    }

    EXPECT_TRUE (deliveredWithin ([&] { return rig.core->getParams().getParameterValue ("volumemap1001") == 1.0f; }))
        << "the queued value reaches the shown pad's mapping";
}
