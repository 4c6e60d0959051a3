// A load the user chose frees the decoded samples no mapping uses any more, after waiting for the
// audio block in progress (a voice may still read one). A block that starts while they are being
// freed plays as usual: its notes are heard, not thrown away as while a kit is loading. Made to
// happen with a hook in the processor: the loading worker, at the moment it frees, holds still
// until the test has rendered a block with a note in it.

#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace
{
    // Runs the hook on the caller's thread right after each wait for the block's end, and after
    // each suspension: a worker that suspended the processor to free samples would show here too.
    class FreeingWatchCore : public KivCore
    {
    public:
        std::function<void()> afterWait;

        void suspendProcessing (bool shouldSuspend) override
        {
            KivCore::suspendProcessing (shouldSuspend);

            if (shouldSuspend && afterWait)
                afterWait();
        }

        void waitForAudioBlockEnd() override
        {
            KivCore::waitForAudioBlockEnd();

            if (afterWait)
                afterWait();
        }
    };

    constexpr int frames = 20000;
}

TEST (KivCoreSampleFreeing, ABlockStartingWhileSamplesAreFreedPlaysItsNote)
{
    KivCoreRig rig;
    auto owned = std::make_unique<FreeingWatchCore>();
    auto& core = *owned;
    rig.core = std::move (owned);
    rig.prepare (KivCoreRig::sampleRate, KivCoreRig::blockSize);

    const auto old = rig.writeSample ("old", std::vector<float> ((size_t) frames, 0.25f));
    const auto chosen = rig.writeSample ("chosen", std::vector<float> ((size_t) frames, -0.25f));
    const auto drum = rig.writeSample ("drum", std::vector<float> ((size_t) frames, 0.5f));
    rig.loadSample (0, 0, old);
    rig.loadSample (1, 0, drum);
    ASSERT_TRUE (KivTestWait::until ([&] { return ! core.getSampler().hasLoadingJobs(); }));

    const auto& target = core.getSampler().getMapping (0, 0);
    std::atomic<bool> fired { false };
    juce::WaitableEvent freeing, blockRendered;

    // Once the worker has put the chosen file on pad 0, what it waits for is the freeing of the
    // old sample, which nothing uses now.
    core.afterWait = [&]
    {
        const auto* playing = target.loadedSample.load();

        if (juce::ThreadPoolJob::getCurrentThreadPoolJob() == nullptr || playing == nullptr
            || playing->path != chosen.getFullPathName() || fired.exchange (true))
            return;

        freeing.signal();
        blockRendered.wait (KivTestWait::defaultTimeoutMs);
    };

    core.getParams().setSamplePath (0, 0, chosen.getFullPathName(), false, false, true, false);
    ASSERT_TRUE (freeing.wait (KivTestWait::defaultTimeoutMs)) << "the load freed nothing";

    // The host's next block, with a hit of pad 1 at its start, under the callback lock as hosts
    // hold it around every block.
    juce::AudioBuffer<float> block;
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 127), 0);
        const juce::ScopedLock sl (core.getCallbackLock());
        block = rig.render (midi);
    }
    blockRendered.signal();

    EXPECT_GT (block.getMagnitude (0, 0, KivCoreRig::blockSize), 0.01f) << "the note in the block was lost";
    EXPECT_FALSE (core.isKitBusy());

    ASSERT_TRUE (KivTestWait::until ([&] { return ! core.getSampler().hasLoadingJobs(); }));
    EXPECT_EQ (target.loadedSample.load()->path, chosen.getFullPathName());
    EXPECT_GT (rig.render().getMagnitude (0, 0, KivCoreRig::blockSize), 0.01f) << "pad 1 plays on";
}
