#include "engine/voice/KivSampleStream.h"

#include "model/KivPad.h"

#include <algorithm>

namespace
{
    // The pad's "samplerate" 0..1 spreads the reduced rate over 4000 .. 44100 Hz.
    float reducedRateFor (float amount) noexcept
    {
        return (float) (int) (amount * 40100.0f + 4000.5f);
    }
}

KivSampleStream::KivSampleStream (int32_t readerSeed, int32_t crusherSeed) noexcept
    : reader (readerSeed),
      bitCrusher (crusherSeed)
{
}

void KivSampleStream::start (KivMapping& mapping, const KivVoiceSampleReader::Region& region, float newSampleRate,
                             float newHostRate) noexcept
{
    sampleRate = newSampleRate;
    hostRate = newHostRate;
    sampleRateRatio = newSampleRate / newHostRate;

    reader.start (mapping, region);
    srcToReduced.reset();
    holdBuffer.reset();
    toOutput.reset();
}

bool KivSampleStream::nextReduced (float& left, float& right, const KivPad& pad, float pitchRatio) noexcept
{
    const float jitter = pad.jitter.load (std::memory_order_relaxed);
    const float reducedRate = reducedRateFor (pad.samplerate.load (std::memory_order_relaxed));
    const float toReducedStep = sampleRate / reducedRate;
    const float toOutputStep = reducedRate / hostRate;
    const float holdStep = std::max (pitchRatio, KivResampler::minimumStep);

    auto fromSample = [&] (float& l, float& r, float& step) noexcept
    {
        if (reader.read (l, r, jitter))
            return false;

        step = toReducedStep;
        return true;
    };

    auto atReducedRate = [&] (float& l, float& r, float& step) noexcept
    {
        if (! srcToReduced.interpolate (l, r, fromSample))
            return false;

        crushWhenEnabled (l, r, pad);
        step = holdStep;
        return true;
    };

    auto heldAtReducedRate = [&] (float& l, float& r, float& step) noexcept
    {
        if (! holdBuffer.hold (l, r, atReducedRate))
            return false;

        step = toOutputStep;
        return true;
    };

    if (toOutput.interpolate (left, right, heldAtReducedRate))
        return true;

    left = right = 0.0f;
    return false;
}
