/*
 * Runs the stream's rate-reduced path: a start stores both rates and clears the reader and its
 * three resamplers, then each output frame pulls through three nested stages.
 */
#include "engine/voice/KivSampleStream.h"

#include "model/KivPad.h"

#include <algorithm>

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

// Each stage pulls only when it needs an input frame; with a 48000 Hz sample and 8000 Hz reduced
// rate, toReducedStep is 6 and toOutputStep 8000 / host rate.
bool KivSampleStream::nextReduced (float& left, float& right, const Settings& settings, float pitchRatio) noexcept
{
    const float jitter = settings.jitter;
    const float reducedRate = settings.reducedRate;
    const float toReducedStep = sampleRate / reducedRate;
    const float toOutputStep = reducedRate / hostRate;
    const float holdStep = std::max (pitchRatio, KivResampler::minimumStep);

    auto fromSample = [&] (float& l, float& r, float& step) noexcept
    {
        // A true return from read means the sample has ended.
        if (reader.read (l, r, jitter, settings.mapping))
            return false;

        step = toReducedStep;
        return true;
    };

    auto atReducedRate = [&] (float& l, float& r, float& step) noexcept
    {
        if (! srcToReduced.interpolate (l, r, fromSample))
            return false;

        crushWhenEnabled (l, r, settings);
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

    // No frame from the chain: silence, and false ends the layer's sample.
    left = right = 0.0f;
    return false;
}
