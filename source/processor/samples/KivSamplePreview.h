#pragma once

#include "engine/dsp/KivResampler.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivThreadPool.h"
#include "model/samples/KivSampleContainer.h"
#include "model/samples/KivSampleLoader.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/*  Auditions a sample file for the sample browser: a worker thread decodes it into a private
    mapping and container, and the audio thread plays it once, resampled to the host rate and
    scaled by the preview gain, into the bus of a private pad that the block processing routes
    like the kit's pads.

    Threads: playSample, stop and isPlaying run on the message thread; setSampleRate, getPad,
    renderRun and renderSample on the audio thread; the decode jobs on the preview's own pool, which has one
    thread, so jobs run one after the other, and a job that a newer preview has overtaken stops
    at its next check without starting its sound.

    Handing the decoded data over: a job sets `loading` and then waits until the audio thread is
    not inside renderRun; from then on the audio thread leaves the data alone until the job
    clears `loading` again, so the job can replace the data without a lock and the audio thread
    never waits. */
class KivSamplePreview
{
public:
    /** scrambleKey: the key of scrambled sample files (the settings' key). */
    explicit KivSamplePreview (juce::MemoryBlock scrambleKey);

    /** Waits for a running decode job. No block may be rendering any more. */
    virtual ~KivSamplePreview();

    // Message thread ------------------------------------------------------------------------
    /** Decodes the file on the pool and then plays frames start up to (not including) end on
        the given output bus at the gain (1.333333 * volume)^2. An end of 0 or less means the
        last frame of the file. Returns at once. */
    void playSample (juce::File file, int bus, float volume, int start, int end);

    /** Silences the preview; a decode still running for it ends without a sound. */
    void stop();

    /** True while a preview is being decoded or plays. */
    bool isPlaying() const noexcept;

    // Audio thread --------------------------------------------------------------------------
    /** On every sample-rate change of the host; the next preview is resampled to this rate. */
    void setSampleRate (float rate) noexcept;

    /** The private pad: its `output` names the preview's bus; the block processing stores the
        bus channels and the sample index in it every block, as for the kit's pads. */
    KivPad& getPad() noexcept { return pad; }

    /** Once per run of samples, after the voices: adds the preview's next output frames to the
        pad's bus at samples start .. start + numSamples - 1. */
    void renderRun (int start, int numSamples) noexcept;

    /** One frame at the pad's sample index (renderRun of one sample). */
    void renderSample() noexcept;

    KivSamplePreview (const KivSamplePreview&) = delete;
    KivSamplePreview& operator= (const KivSamplePreview&) = delete;

private:
    struct Request
    {
        juce::File file;
        int bus = 0;
        float volume = 0.0f;
        int start = 0;
        int end = 0;
        juce::uint32 serial = 0;
    };

    void runJob (const Request& request, const KivShouldExit& poolAsksToExit);
    bool isOvertaken (const Request& request) const noexcept;
    void keepAudioThreadOff() noexcept;
    void renderFrame (int index) noexcept;
    void nextFrame (float& left, float& right) noexcept;

    KivPad pad;
    KivMapping mapping;
    KivSampleContainer container;
    KivSampleLoader loader;

    std::atomic<float> sampleRate;

    // Written by a job while `loading` keeps the audio thread off them, then read and advanced
    // by the audio thread.
    float gain = 0.0f;
    float ratio = 1.0f;
    int position = 0;
    int endPosition = 0;
    const LoadedSample* source = nullptr;
    KivResampler resampler;

    std::atomic<bool> playing { false };
    std::atomic<bool> loading { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> audioThreadInside { false };
    std::atomic<juce::uint32> newestRequest { 0 };

    std::unique_ptr<KivThreadPool> threadPool;
};
