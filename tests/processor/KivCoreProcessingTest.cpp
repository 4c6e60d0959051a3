/*
 * Drives KivCore through processBlock and checks where and how loud pad samples land, how MIDI
 * controllers, pitch bend and mapping delays are read, how pads are routed to output buses, and
 * that real-time blocks touch no heap. The fixture loads an impulse into pad 0, mapping 0, before
 * each test. Its rig renders blocks and sets parameters by ID, and note 36 plays that pad. Timing
 * checks add a fixed two-frame resampler lag to each event's offset. Level checks use the gain
 * that the default master volume gives.
 */
#include "engine/KivPerformanceBlock.h"
#include "support/AllocationProbe.h"
#include "support/KivCoreRig.h"

namespace
{
    // On MIDI channel 1; the defaults play pad 0 at full velocity.
    juce::MidiBuffer noteOnAt (int offset, int note = 36, int velocity = 127)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), offset);
        return midi;
    }

    // The resampler's fixed delay between a note and its first frame.
    constexpr int resamplerLag = 2;
}

class KivCoreProcessing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.loadSample (0, 0, rig.writeSample ("impulse", impulseFrames()));
    }

    KivCoreRig rig;
};

TEST_F (KivCoreProcessing, ANoteOnPlaysThePadSampleAtItsSampleOffsetPlusTheResamplerLag)
{
    // The last offset is blockSize - 3, so with the lag the peak falls on the block's final
    // sample, blockSize - 1, and stays inside the measured block.
    for (const int offset : { 0, 1, 100, KivCoreRig::blockSize - 1 - resamplerLag })
    {
        SCOPED_TRACE (offset);
        // An empty block between offsets keeps the previous offset's note out of the block that is
        // measured.
        rig.core->releaseResources();
        rig.render();

        auto midi = noteOnAt (offset);
        const auto out = rig.render (midi);

        for (int channel : { 0, 1 })
        {
            const auto [where, peak] = peakOf (out, channel);
            EXPECT_EQ (where, offset + resamplerLag);
            // Master volume 0.75 gives a gain of (1.333333 * 0.75)^2; a default pad and mapping
            // play the sample at full level at velocity 127.
            EXPECT_NEAR (peak, juce::square (1.333333f * 0.75f), 1.0e-3f);
        }
    }
}

TEST_F (KivCoreProcessing, NotesFromTwoPadsInOneBlockLandAtTheirOwnOffsets)
{
    // The second pad's impulse starts at 0.5, so the two notes are told apart by level: about 1.0
    // at 12 and 0.5 at 52.
    auto halfImpulse = impulseFrames();
    halfImpulse[0] = 0.5f;
    rig.loadSample (1, 0, rig.writeSample ("impulse2", halfImpulse));
    // Its own voice group: with one voice per group the second note would wait for the first
    // voice to fade out.
    rig.setParameter ("voicegrouppad01", 1.0f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 10);
    midi.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 127), 50);
    const auto out = rig.render (midi);

    EXPECT_GT (out.getSample (0, 10 + resamplerLag), 0.9f);
    EXPECT_NEAR (out.getSample (0, 50 + resamplerLag), 0.5f, 0.01f);
    // Sample 30 falls after the first impulse and before the second note, so any smear between the
    // two would show here.
    EXPECT_NEAR (out.getSample (0, 30), 0.0f, 1.0e-6f);
}

TEST_F (KivCoreProcessing, AnEventOnTheLastSampleIsHandledAndOneBeyondTheBlockIsDropped)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), KivCoreRig::blockSize + 5);
    auto out = rig.render (midi);
    // processBlock empties the MIDI buffer even though its only event lay past the block. The next
    // block stays silent too, so the event is not carried forward.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (out.getMagnitude (0, 0, KivCoreRig::blockSize), 0.0f);
    EXPECT_EQ (rig.render().getMagnitude (0, 0, KivCoreRig::blockSize), 0.0f) << "the late note is lost";

    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), KivCoreRig::blockSize - 1);
    rig.render (midi);
    const auto next = rig.render();
    // An event at blockSize - 1 plus the lag of 2 spills one frame into the next block, so its
    // peak lands at frame 1 there.
    EXPECT_EQ (peakOf (next, 0).first, resamplerLag - 1) << "started at the last sample of the block before";
}

TEST_F (KivCoreProcessing, APadRoutedToAnEnabledBusPlaysThereAndToADisabledBusPlaysOnTheMainOutput)
{
    // Enabling Output 3 and preparing again widens the host buffer: Output 1 takes channels 0 and
    // 1, and Output 3 takes channels 2 and 3. Outputs 1, 5 and 15 are disabled, so those cases
    // fall back to channels 0 and 1.
    ASSERT_TRUE (rig.core->getBus (false, 2)->enable (true));
    rig.prepare (KivCoreRig::sampleRate, KivCoreRig::blockSize);

    // A disabled bus has no channels in the host's buffer: Output 3 follows Output 1 directly.
    struct Case { int output; int expectedFirstChannel; };
    const Case cases[] = { { 2, 2 }, { 1, 0 }, { 5, 0 }, { 15, 0 }, { 0, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.output);
        rig.setParameter ("outputpad00", (float) c.output);
        rig.core->releaseResources();
        rig.render();

        auto midi = noteOnAt (0);
        const auto out = rig.render (midi);

        for (int channel = 0; channel < out.getNumChannels(); ++channel)
        {
            const bool expected = channel == c.expectedFirstChannel || channel == c.expectedFirstChannel + 1;
            EXPECT_EQ (out.getMagnitude (channel, 0, out.getNumSamples()) > 0.5f, expected) << "channel " << channel;
        }
    }
}

TEST_F (KivCoreProcessing, TheInputNeverReachesTheOutputsAndNoMidiLeaves)
{
    juce::MidiBuffer midi = noteOnAt (5);
    // The buffer is sized like a host's, with the larger of the input and output channel counts,
    // and filled with noise so any leak of the inputs would show.
    juce::AudioBuffer<float> buffer (juce::jmax (rig.core->getTotalNumInputChannels(), rig.core->getTotalNumOutputChannels()),
                                     KivCoreRig::blockSize);
    juce::Random random (7);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    rig.core->processBlock (buffer, midi);

    EXPECT_TRUE (midi.isEmpty());
    // Only the impulse frame at offset 5 plus the lag may be non-zero on the two main channels.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (i != 5 + resamplerLag)
                ASSERT_EQ (buffer.getSample (c, i), 0.0f) << "channel " << c << " sample " << i;
}

TEST_F (KivCoreProcessing, AllSoundOffAndAllNotesOffSilenceEveryVoice)
{
    // A one-second constant sample replaces the impulse, so the voice is still sounding in the
    // block after the note.
    rig.loadSample (0, 0, rig.writeSample ("long", std::vector<float> (48000, 0.5f)));

    for (const int controller : { 120, 123 })
    {
        SCOPED_TRACE (controller);
        auto midi = noteOnAt (0);
        rig.render (midi);
        ASSERT_GT (rig.render().getMagnitude (0, 0, KivCoreRig::blockSize), 0.1f);

        juce::MidiBuffer off;
        // Sent on channel 3 while the note played on channel 1. The long render after it gives any
        // release time to finish before the level is checked.
        off.addEvent (juce::MidiMessage::controllerEvent (3, controller, 0), 0);
        rig.render (off);
        rig.render (4096);
        EXPECT_LT (rig.render().getMagnitude (0, 0, KivCoreRig::blockSize), 1.0e-4f);
    }
}

TEST_F (KivCoreProcessing, PitchBendMapsTheFourteenBitValueOntoMinusToPlusAHalf)
{
    struct Case { int value; float expected; };
    // The middle case traces as 8192 times the step, minus 0.5, which is just above zero. The
    // ends, 0 and 0x3fff, land on -0.5 and +0.5.
    const Case cases[] = { { 0, -0.5f }, { 0x2000, 8192 * 0.000061038882f - 0.5f }, { 0x3fff, 0.5f } };

    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::pitchWheel (1, c.value), 0);
        rig.render (midi);
        EXPECT_NEAR (rig.core->getEngine().performance[KivPerformanceBlock::pitchBendIndex], c.expected, 1.0e-6f);
    }
}

TEST_F (KivCoreProcessing, ANegativeDelayOfALoadedMappingBecomesTheReportedLatency)
{
    rig.setParameter ("delaymap0000", -0.5f);
    rig.render();
    EXPECT_EQ (rig.core->getLatencySamples(), 12000) << "0.5 squared at 48 kHz";
    EXPECT_EQ (rig.core->getEngine().latencyPad.load(), 0);

    rig.setParameter ("delaymap0100", -0.9f);
    rig.render();
    // Only mappings that hold a sample count toward the latency. A positive delay then brings it
    // back to zero.
    EXPECT_EQ (rig.core->getLatencySamples(), 12000) << "mapping 0 of pad 1 has no sample and never counts";

    rig.setParameter ("delaymap0000", 0.2f);
    rig.render();
    EXPECT_EQ (rig.core->getLatencySamples(), 0);
}

TEST_F (KivCoreProcessing, BlockSizesAndRatesChangingBetweenBlocksKeepPlaying)
{
    // Sizes change from block to block without preparing again, including sizes above and below
    // the prepared one. The case passes if playback goes on and nothing fails.
    for (const int size : { 1, 2, 7, 64, 480, 1024, 4096, 3 })
        rig.render (size);

    rig.prepare (96000.0, 512);
    auto midi = noteOnAt (0);
    const auto out = rig.render (midi, 512);
    EXPECT_GT (out.getMagnitude (0, 0, 512), 0.5f);

    rig.core->releaseResources();
    rig.prepare (44100.0, 33);
    for (int i = 0; i < 10; ++i)
        rig.render (33);
}

TEST_F (KivCoreProcessing, WithFewerThanTwoOutputChannelsNothingIsProcessed)
{
    // With the main output disabled there are fewer than two output channels, so processBlock
    // returns early. The MIDI is left unread, unlike the other tests where it is emptied.
    ASSERT_TRUE (rig.core->getBus (false, 0)->enable (false));
    auto midi = noteOnAt (0);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    rig.core->processBlock (buffer, midi);
    EXPECT_FALSE (midi.isEmpty()) << "the MIDI is left as it is";
}

TEST_F (KivCoreProcessing, ALearnedControllerMovesTheParameterTheUserTouchedLast)
{
    // Offline, the learned controller's value reaches the parameter within the same block. While
    // midilearn is on, controller 21 is bound to panpad03, the parameter touched last.
    rig.core->setNonRealtime (true);
    rig.setParameter ("midilearn", 1.0f);
    rig.setParameter ("panpad03", 0.0f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), 0);
    rig.render (midi);
    rig.setParameter ("midilearn", 0.0f);

    // render empties the buffer, so each new event is added to an empty buffer.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 0), 0);
    rig.render (midi);
    EXPECT_NEAR (rig.core->getParams().getParameterValue ("panpad03"), 0.0f, 1.0e-6f);

    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), 0);
    rig.render (midi);
    EXPECT_NEAR (rig.core->getParams().getParameterValue ("panpad03"), 1.0f, 1.0e-6f) << "applied at once offline";
}

TEST_F (KivCoreProcessing, InPanelModeAControllerMovesTheSelectedPadsParameter)
{
    rig.core->setNonRealtime (true);
    rig.setParameter ("midilearn", 1.0f);
    rig.setParameter ("volumemap0302", 0.0f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, 0), 0);
    rig.render (midi);
    rig.setParameter ("midilearn", 0.0f);

    // Panel mode sends the controller learned on pad 3, mapping 2, to the same kind of parameter
    // on the selected pad and mapping (pad 10, mapping 1). The learned parameter itself keeps its
    // value.
    rig.setParameter ("panelmode", 1.0f);
    auto& view = rig.core->getSampler().getViewState();
    view.selectedPad = 10;
    view.selectedMapping = 1;

    const float before = rig.core->getParams().getParameterValue ("volumemap0302");
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, 127), 0);
    rig.render (midi);

    EXPECT_NEAR (rig.core->getParams().getParameterValue ("volumemap1001"), 1.0f, 1.0e-6f);
    EXPECT_EQ (rig.core->getParams().getParameterValue ("volumemap0302"), before);
}

TEST_F (KivCoreProcessing, RealTimeBlocksNeitherAllocateNorFree)
{
    if (! AllocationProbe::isAvailable())
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";

    // The first block is rendered before counting. The buffer's reserved space and the cleared
    // buffer let events be added without allocating, so the probe counts only processBlock.
    rig.render();
    juce::AudioBuffer<float> buffer (4, KivCoreRig::blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (int block = 0; block < 20; ++block)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 4, (juce::uint8) 100), block % 7);
        midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (block + 2) % 4), 100);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 1000 * block), 3);
        buffer.clear();

        AllocationProbe probe;
        rig.core->processBlock (buffer, midi);
        EXPECT_EQ (probe.operations(), 0) << "block " << block;
    }
}

TEST_F (KivCoreProcessing, APreviewedSamplePlaysOnTheChosenPadsBusAndStopsOnRequest)
{
    ASSERT_TRUE (rig.core->getBus (false, 1)->enable (true));
    rig.prepare (KivCoreRig::sampleRate, KivCoreRig::blockSize);
    rig.setParameter ("outputpad05", 1.0f);

    // Pad 5 is routed to Output 2, which is enabled as channels 2 and 3. The file's 44.1 kHz rate
    // differs from the rig's.
    const auto file = rig.writeSample ("preview", std::vector<float> (24000, 0.25f), 44100.0);
    rig.core->playSamplePreview (file, 5, 0.75f, 0, 0);

    // The preview decodes on its worker; blocks go on until it sounds.
    float level = 0.0f;
    // The second function renders one block on each try, so the worker's decoded sample is picked
    // up by a later block.
    KivTestWait::until ([&] { return level != 0.0f; }, [&]
    {
        const auto out = rig.render();
        level = out.getMagnitude (2, 0, KivCoreRig::blockSize);
        EXPECT_EQ (out.getMagnitude (0, 0, KivCoreRig::blockSize), 0.0f) << "only the pad's bus plays";
    });

    EXPECT_GT (level, 0.1f);
    rig.core->stopSamplePreview();
    // One block is rendered after the stop before the silent one is checked.
    rig.render();
    EXPECT_EQ (rig.render().getMagnitude (2, 0, KivCoreRig::blockSize), 0.0f);
}

// The voices make a mapping slot's layers only when some pad's mapping in that slot is given a
// sample, before its load starts: a sample that reaches any slot after the host prepared plays at
// once, and the block that plays it allocates nothing.
TEST (KivCoreLayers, ASampleLoadedIntoAnySlotAfterPreparingPlaysAndTheBlockAllocatesNothing)
{
    for (const int slot : { 1, 4, 7 })
    {
        SCOPED_TRACE (slot);
        KivCoreRig rig;
        // All mapping slots of pad 0 are in use, so slots above 0 are played as well.
        rig.core->getSampler().getPad (0).numMappings = KivKitShape::mappingsPerPad;
        rig.loadSample (0, slot, rig.writeSample ("impulse" + juce::String (slot), impulseFrames()));
        rig.render();

        juce::AudioBuffer<float> buffer (4, KivCoreRig::blockSize);
        buffer.clear();
        auto midi = noteOnAt (10);
        {
            // The probe covers only the first block after the load. The level and timing checks
            // still run where allocations are not counted.
            AllocationProbe probe;
            rig.core->processBlock (buffer, midi);
            if (AllocationProbe::isAvailable())
                EXPECT_EQ (probe.operations(), 0);
        }

        for (int channel : { 0, 1 })
        {
            const auto [where, peak] = peakOf (buffer, channel);
            EXPECT_EQ (where, 10 + resamplerLag);
            EXPECT_NEAR (peak, juce::square (1.333333f * 0.75f), 1.0e-3f);
        }
    }
}
