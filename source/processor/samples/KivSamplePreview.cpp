#include "processor/samples/KivSamplePreview.h"

#include "model/KivInterruptibleJob.h"
#include "model/KivWorkerHold.h"

#include <thread>

namespace
{
    // Until the first block tells the host rate.
    constexpr float rateBeforeFirstBlock = 10.0f;
    constexpr float volumeScale = 1.333333f;
    // Decoding without a stretch.
    constexpr float plainFactor = 1.0f;
}

KivSamplePreview::KivSamplePreview (juce::MemoryBlock scrambleKey)
    : loader (container, std::move (scrambleKey)),
      sampleRate (rateBeforeFirstBlock),
      threadPool (std::make_unique<KivThreadPool> (1))
{
}

KivSamplePreview::~KivSamplePreview()
{
    // A running decode stops between chunks once asked and releases the container's lock; no
    // time limit, so the pool never kills a thread that holds it.
    threadPool->stop();
    threadPool.reset();
}

//==============================================================================
void KivSamplePreview::playSample (juce::File file, int bus, float volume, int start, int end)
{
    stopRequested = false;
    // Playing from the request on, not from when the worker picks the job up: the browser's
    // timer reads isPlaying() to turn its play button off, and must not see a gap before the job.
    loading = true;

    Request request { std::move (file), bus, volume, start, end, ++newestRequest };

    threadPool->addJob (new KivInterruptibleJob ("Preview sample", [this, request] (const KivShouldExit& shouldExit)
                                                 {
                                                     runJob (request, shouldExit);
                                                 }),
                        true);
}

void KivSamplePreview::stop()
{
    stopRequested = true;
    playing = false;
}

bool KivSamplePreview::isPlaying() const noexcept
{
    return playing.load() || loading.load();
}

bool KivSamplePreview::isOvertaken (const Request& request) const noexcept
{
    return newestRequest.load() != request.serial;
}

void KivSamplePreview::runJob (const Request& request, const KivShouldExit& poolAsksToExit)
{
    const KivShouldExit shouldStop = [this, &request, &poolAsksToExit]
    {
        return poolAsksToExit() || isOvertaken (request);
    };

    KivWorkerHold<KivSamplePreview>::at (poolAsksToExit);

    // An overtaken job leaves `loading` as it finds it: the newer job, queued behind it, clears
    // it when it has its sound ready.
    if (shouldStop())
        return;

    playing = false;
    keepAudioThreadOff();

    gain = (volumeScale * request.volume) * (volumeScale * request.volume);
    pad.output = request.bus;
    position = request.start;
    endPosition = request.end;
    source = nullptr;
    resampler.reset();

    {
        // No mapping may point into the container once it is emptied.
        const juce::ScopedLock sl (container.lock);
        KivSampleLoader::dropSample (mapping);
        container.clear();
    }

    // Nobody else reads the private mapping, so the container's lock, which the read holds
    // throughout, also guards the mapping's fields.
    if (! loader.readSample (mapping, request.file.getFullPathName(), plainFactor, container.lock, shouldStop)
        || shouldStop())
    {
        // A file that cannot be read ends the preview (it is not playing for ever); an overtaken
        // job leaves `loading` to the newer one.
        if (! isOvertaken (request))
            loading = false;

        return;
    }

    source = mapping.loadedSample.load();
    ratio = (float) mapping.sampleRate.load() / sampleRate.load();

    if (endPosition <= 0)
        endPosition = mapping.length.load() - 1;

    playing = true;
    loading = false;

    // A stop that came while the file was decoded keeps the preview silent.
    if (stopRequested.load())
        playing = false;
}

void KivSamplePreview::keepAudioThreadOff() noexcept
{
    // Both flags are sequentially consistent: either the audio thread sees `loading` before it
    // touches the data, or this thread sees it inside and waits the one sample it takes.
    loading = true;

    while (audioThreadInside.load())
        std::this_thread::yield();
}

//==============================================================================
void KivSamplePreview::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
}

void KivSamplePreview::renderSample() noexcept
{
    renderRun (pad.blockPosition != nullptr ? *pad.blockPosition : 0, 1);
}

void KivSamplePreview::renderRun (int start, int numSamples) noexcept
{
    // Nothing playing: the data is not touched, so no hand-over is needed either (a job clears
    // `playing` before it takes the data).
    if (! playing.load())
        return;

    audioThreadInside = true;

    if (! loading.load())
        for (int i = start; i < start + numSamples; ++i)
            renderFrame (i);

    audioThreadInside.store (false, std::memory_order_release);
}

void KivSamplePreview::renderFrame (int index) noexcept
{
    if (! playing.load())
        return;

    if (source == nullptr || source->getLength() == 0 || position >= endPosition)
    {
        playing = false;
        return;
    }

    float left, right;
    resampler.interpolate (left, right, [this] (float& inputLeft, float& inputRight, float& step)
    {
        nextFrame (inputLeft, inputRight);
        step = ratio;
        return true;
    });

    if (pad.outputLeft == nullptr || pad.outputRight == nullptr)
        return;

    pad.outputLeft[index] += gain * left;
    pad.outputRight[index] += gain * right;
}

void KivSamplePreview::nextFrame (float& left, float& right) noexcept
{
    // Near the end a fast ratio asks for frames past the decoded sample; silence stands in for
    // them, and so it does for a start before the first frame.
    const bool inside = position >= 0 && position < source->getLength();
    left = inside ? source->left.getUnchecked (position) : 0.0f;
    right = inside ? source->right.getUnchecked (position) : 0.0f;
    ++position;
}
