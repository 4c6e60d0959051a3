/*
 * Records a stereo take from the audio input on the audio thread, while editor calls start, stop
 * and edit it. processSample reads the current frame through the pointers that setInput stored,
 * silences that frame, applies the gain and feeds the meters. While the recording bit is set, it
 * waits for a meter to reach the threshold, then copies the kept pre-roll and every later frame
 * into the take until the take is full. One atomic control word packs the recording bit with a
 * take counter and an arm counter. Editor calls advance these by compare-exchange, and the audio
 * thread resets its own state when it sees a counter change.
 */
#include "processor/samples/KivInputRecorder.h"

#include "model/KivPad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    constexpr float initialRate = 1000.0f;
    // 40 frames at 44.1 kHz.
    constexpr double preRollSeconds = 0.0009070295;
    // Recorded samples stay just below full scale.
    constexpr float recordingHeadroom = 0.99f;
    constexpr float longestMeterDecay = 0.999999f;
    // Far above any host rate; keeps the frame counts below within int.
    constexpr float highestRate = 1.0e8f;
}

KivInputRecorder::KivInputRecorder()
{
    // Sizes the take and the pre-roll for initialRate until prepare is called with another rate.
    prepare (initialRate);
}

//==============================================================================
void KivInputRecorder::prepare (float rate)
{
    // The negated comparison also catches NaN; NaN and any rate below 1 become 1.
    if (! (rate >= 1.0f))
        rate = 1.0f;

    rate = std::min (rate, highestRate);

    // At 44100 Hz the decay is 1 - 2/44100 ≈ 0.999955 per sample; the cap takes over only above
    // 2,000,000 Hz.
    meterDecay = std::min (1.0f - 2.0f / rate, longestMeterDecay);
    takeSampleRate.store (rate, std::memory_order_relaxed);
    zeroMeters();

    // A take ends once it holds one frame more than lengthSeconds of audio, so that frame needs
    // room too. The room only grows, and what is recorded stays where it is.
    const auto wholeTake = std::min ((std::int64_t) rate * lengthSeconds, (std::int64_t) KivTakeBuffer::maxFrames - 1);
    take.reserve ((int) wholeTake + 1);
    // If reserve granted less room than asked, the limit shrinks to fit the capacity, still
    // leaving the one frame past the limit.
    takeLimit = (int) std::min (wholeTake, (std::int64_t) take.getCapacity() - 1);

    // 44100 × preRollSeconds gives 40 frames; 48000 gives 43.54, truncated to 43.
    preRollSamples = (int) (rate * preRollSeconds);

    // The pre-roll buffers only grow; preRollSamples marks the part in use.
    if (preRollLeft.size() < (size_t) preRollSamples)
    {
        preRollLeft.resize ((size_t) preRollSamples);
        preRollRight.resize ((size_t) preRollSamples);
    }

    preRollNext = 0;
    preRollCount = 0;
}

void KivInputRecorder::setInput (float* left, float* right, const int* sampleIndex) noexcept
{
    inputLeft = left;
    inputRight = right;
    blockPosition = sampleIndex;
}

void KivInputRecorder::processSample() noexcept
{
    float inLeft = 0.0f;
    float inRight = 0.0f;

    // With any pointer missing the input counts as silence, so the meters decay but nothing is
    // taken.
    if (inputLeft != nullptr && inputRight != nullptr && blockPosition != nullptr)
    {
        const int i = *blockPosition;
        inLeft = inputLeft[i];
        inRight = inputRight[i];

        // The main input shares its channels with the main output: what is taken here must not
        // be heard there.
        inputLeft[i] = 0.0f;
        inputRight[i] = 0.0f;
    }

    const auto inputGain = gain.load (std::memory_order_relaxed);
    const float left = inputGain * inLeft;
    const float right = inputGain * inRight;

    updateMeter (meterLeft, left);
    updateMeter (meterRight, right);

    // Acquire pairs with the editor's acq_rel compare-exchange, so the threshold and length stored
    // before startTake changed the word are seen with it.
    const auto word = control.load (std::memory_order_acquire);

    // The meters run even while nothing is recorded.
    if ((word & recordingBit) == 0)
        return;

    followControl (word);
    // The value is clamped before the headroom is applied: an input of 1.5 becomes 1.0, then 0.99.
    record (recordingHeadroom * std::clamp (left, -1.0f, 1.0f),
            recordingHeadroom * std::clamp (right, -1.0f, 1.0f),
            word);
}

void KivInputRecorder::followControl (std::uint32_t word) noexcept
{
    const auto takeCount = word & takeMask;

    // A new take count means the take restarts at frame 0 with an empty pre-roll. setMonitorPad
    // advances only this counter, so it empties the take without re-arming the trigger.
    if (takeCount != followedTake)
    {
        followedTake = takeCount;
        takeLength = 0;
        publishedLength.store (0, std::memory_order_release);
        preRollNext = 0;
        preRollCount = 0;
    }

    const auto armCount = word & armMask;

    if (armCount != followedArm)
    {
        followedArm = armCount;
        triggered = false;
        triggeredShown.store (false, std::memory_order_relaxed);
    }
}

void KivInputRecorder::record (float left, float right, std::uint32_t word) noexcept
{
    if (triggered)
    {
        append (left, right);
    }
    else if (std::max (meterRight.load (std::memory_order_relaxed), meterLeft.load (std::memory_order_relaxed))
             >= threshold.load (std::memory_order_relaxed))
    {
        triggered = true;
        triggeredShown.store (true, std::memory_order_relaxed);
        // The pre-roll goes in first, so the take opens with up to preRollSamples frames from
        // before the trigger, oldest first.
        moveTriggerPreRollIntoTake();
        append (left, right);
    }
    else
    {
        keepPreRoll (left, right);
    }

    // Every recording frame is monitored, including those that wait for the trigger.
    monitor (left, right);

    if (takeLength > takeLimit)
        endFullTake (word);
}

void KivInputRecorder::keepPreRoll (float left, float right) noexcept
{
    if (preRollSamples <= 0)
        return;

    preRollLeft[(size_t) preRollNext] = left;
    preRollRight[(size_t) preRollNext] = right;
    // A ring buffer: once preRollCount reaches its cap, each new frame overwrites the oldest.
    preRollNext = (preRollNext + 1) % preRollSamples;
    preRollCount = std::min (preRollCount + 1, preRollSamples);
}

void KivInputRecorder::moveTriggerPreRollIntoTake() noexcept
{
    if (preRollSamples > 0)
    {
        // Example: with 40 slots, a full ring and next at 5, the oldest frame is in slot 5; with 3
        // frames and next at 3, it is in slot 0.
        const int oldest = (preRollNext - preRollCount + preRollSamples) % preRollSamples;

        for (int k = 0; k < preRollCount; ++k)
        {
            const auto index = (size_t) ((oldest + k) % preRollSamples);
            append (preRollLeft[index], preRollRight[index]);
        }
    }

    // Emptied so that a re-armed trigger in the same take collects its pre-roll anew.
    preRollNext = 0;
    preRollCount = 0;
}

void KivInputRecorder::append (float left, float right) noexcept
{
    // prepare leaves room for one frame past the limit; this only guards a take that is still
    // running after a rate change has lowered the limit.
    if (takeLength > takeLimit)
        return;

    take.write (takeLength, left, right);
    ++takeLength;

    // Readers see the frames before they see the length that includes them.
    publishedLength.store (takeLength, std::memory_order_release);
}

void KivInputRecorder::monitor (float left, float right) const noexcept
{
    auto* pad = monitorPad.load (std::memory_order_acquire);

    if (pad == nullptr || pad->outputLeft == nullptr || pad->outputRight == nullptr || pad->blockPosition == nullptr)
        return;

    // Adds the frame into the pad's output at that pad's current frame, mixing with whatever is
    // already there.
    const int i = *pad->blockPosition;
    pad->outputLeft[i] += left;
    pad->outputRight[i] += right;
}

void KivInputRecorder::endFullTake (std::uint32_t word) noexcept
{
    // Fails when the editor has started, stopped or emptied the take since this sample read the
    // word; its request then stands.
    auto expected = word;

    // Compares against the exact word this sample acted on, so no concurrent editor change is
    // overwritten.
    if (! control.compare_exchange_strong (expected, word & ~recordingBit, std::memory_order_acq_rel))
        return;

    threshold.store (0.0f, std::memory_order_relaxed);
    zeroMeters();
    triggered = false;
    triggeredShown.store (false, std::memory_order_relaxed);
}

void KivInputRecorder::updateMeter (std::atomic<float>& meter, float value) const noexcept
{
    const float level = std::abs (value);
    float next = meter.load (std::memory_order_relaxed);
    // Rises at once to a louder level and otherwise decays by meterDecay each sample.
    next = next < level ? level : meterDecay * next;
    meter.store (std::clamp (next, 0.0f, 1.0f), std::memory_order_relaxed);
}

void KivInputRecorder::zeroMeters() noexcept
{
    meterLeft.store (0.0f, std::memory_order_relaxed);
    meterRight.store (0.0f, std::memory_order_relaxed);
}

//==============================================================================
template <typename Change>
void KivInputRecorder::changeControl (Change&& change)
{
    auto word = control.load (std::memory_order_relaxed);

    // A failed exchange reloads word and calls change again, so change may run several times and
    // must depend only on its argument.
    while (! control.compare_exchange_weak (word, change (word), std::memory_order_acq_rel))
    {
    }
}

void KivInputRecorder::startTake (float newThreshold)
{
    ++takeEdits;
    threshold.store (newThreshold, std::memory_order_relaxed);
    publishedLength.store (0, std::memory_order_release);
    zeroMeters();
    triggeredShown.store (false, std::memory_order_relaxed);

    changeControl ([] (std::uint32_t word)
                   {
                       // Both counters advance, which starts a new take with the trigger re-armed.
                       // Masking after the addition keeps each counter's wrap inside its own
                       // field.
                       return ((word + takeUnit) & takeMask) | ((word + armUnit) & armMask) | recordingBit;
                   });
}

void KivInputRecorder::stopTake()
{
    threshold.store (0.0f, std::memory_order_relaxed);
    zeroMeters();
    // Only the recording bit is cleared; the counters stay, so the audio thread does not reset the
    // recorded frames.
    changeControl ([] (std::uint32_t word) { return word & ~recordingBit; });
    triggeredShown.store (false, std::memory_order_relaxed);
}

void KivInputRecorder::setThreshold (float newThreshold)
{
    threshold.store (newThreshold, std::memory_order_relaxed);
}

float KivInputRecorder::getThreshold() const noexcept
{
    return threshold.load (std::memory_order_relaxed);
}

void KivInputRecorder::setGain (float newGain)
{
    gain.store (newGain, std::memory_order_relaxed);
}

float KivInputRecorder::gainForKnob (float knobValue)
{
    // Knob 0 gives 0, 0.5 gives 1 (unity) and 1 gives 4.
    const float amplitude = 2.0f * knobValue;
    return amplitude * amplitude;
}

void KivInputRecorder::setMonitorPad (KivPad* pad)
{
    // Choosing the pad already chosen changes nothing.
    if (monitorPad.exchange (pad, std::memory_order_acq_rel) == pad)
        return;

    ++takeEdits;
    zeroMeters();
    publishedLength.store (0, std::memory_order_release);
    // The length is published as 0 here, so readers see an empty take at once, before the audio
    // thread notices the new take count.
    changeControl ([] (std::uint32_t word) { return ((word + takeUnit) & takeMask) | (word & ~takeMask); });
}

void KivInputRecorder::normaliseTake()
{
    // Only the frames published at this moment are scaled.
    const int length = getTakeLength();
    float peak = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            peak = std::max (peak, std::abs (take.read (channel, i)));

    // A silent take is left as it is. A peak of 0.5 scales every frame by 2.
    if (peak > 0.0f)
        take.scale (length, 1.0f / peak);

    // The edit count changes even when nothing was scaled.
    ++takeEdits;
}

bool KivInputRecorder::isRecording() const noexcept
{
    return (control.load (std::memory_order_acquire) & recordingBit) != 0;
}

bool KivInputRecorder::isTriggered() const noexcept
{
    return isRecording() && triggeredShown.load (std::memory_order_relaxed);
}

float KivInputRecorder::getMeterLeft() const noexcept { return meterLeft.load (std::memory_order_relaxed); }
float KivInputRecorder::getMeterRight() const noexcept { return meterRight.load (std::memory_order_relaxed); }

int KivInputRecorder::getTakeLength() const noexcept
{
    return publishedLength.load (std::memory_order_acquire);
}

float KivInputRecorder::getTakeSampleRate() const noexcept
{
    return takeSampleRate.load (std::memory_order_relaxed);
}

// Both output buffers must hold numFrames values.
void KivInputRecorder::readTake (int startFrame, int numFrames, float* left, float* right) const noexcept
{
    // Frames outside the take read as silence.
    const int length = getTakeLength();

    for (int i = 0; i < numFrames; ++i)
    {
        const int frame = startFrame + i;
        // Example: with a length of 100, reading 10 frames from frame 95 gives 5 take frames, then
        // 5 zeros.
        const bool inside = frame >= 0 && frame < length;
        left[i] = inside ? take.read (0, frame) : 0.0f;
        right[i] = inside ? take.read (1, frame) : 0.0f;
    }
}

std::unique_ptr<LoadedSample> KivInputRecorder::copyTake() const
{
    auto sample = std::make_unique<LoadedSample>();
    const int length = getTakeLength();

    // The copy is sized to the length published at the time of the call.
    sample->left.resize (length);
    sample->right.resize (length);
    readTake (0, length, sample->left.getRawDataPointer(), sample->right.getRawDataPointer());
    sample->sampleRate = getTakeSampleRate();
    sample->path = KivTakeSample::takeName;
    return sample;
}

LoadedSample& KivInputRecorder::getTakeSample()
{
    return takeSample.update (*this);
}

std::uint32_t KivInputRecorder::getTakeEditCount() const noexcept
{
    return takeEdits;
}
