/*
 * Runs one voice's summed stereo sample through the pad's effects in place, reading each setting
 * atomically with relaxed order on every sample. startNote clears each effect's state and is the
 * only place the compressor takes its settings, so a change to those reaches only notes started
 * afterwards.
 */
#include "engine/KivPadEffectChain.h"

#include "model/KivPad.h"

namespace
{
    // Settings at or below this are off.
    constexpr float minimumAmount = 0.001f;
}

void KivPadEffectChain::setSampleRate (float sampleRate) noexcept
{
    hiss.setSampleRate (sampleRate);
    compressor.setSampleRate (sampleRate);
}

void KivPadEffectChain::startNote (const KivPad& pad) noexcept
{
    // Each channel has its own clipper because each keeps state; saturation and hiss handle both
    // channels in one object.
    clipperLeft.reset();
    clipperRight.reset();
    saturation.reset();
    hiss.reset();
    compressor.startNote (pad.compressorthreshold.load (std::memory_order_relaxed),
                          pad.compressorattack.load (std::memory_order_relaxed),
                          pad.compressorrelease.load (std::memory_order_relaxed),
                          pad.compressorratio.load (std::memory_order_relaxed),
                          pad.compressorknee.load (std::memory_order_relaxed));
}

void KivPadEffectChain::process (float& left, float& right, const KivPad& pad) noexcept
{
    const float hardClip = pad.hardclip.load (std::memory_order_relaxed);
    // A skipped effect is not called at all, so its state stays as it was until the next note
    // start resets it.
    if (hardClip > minimumAmount)
    {
        left = clipperLeft.processSample (left, hardClip);
        right = clipperRight.processSample (right, hardClip);
    }

    const float saturationAmount = pad.saturation.load (std::memory_order_relaxed);
    if (saturationAmount > minimumAmount)
        saturation.processSample (left, right, saturationAmount);

    const float hissAmount = pad.hiss.load (std::memory_order_relaxed);
    if (hissAmount > minimumAmount)
        hiss.processSample (left, right, hissAmount);

    // The switch is a float read as on from 0.5 upward.
    if (pad.compressorenabled.load (std::memory_order_relaxed) >= 0.5f)
        compressor.processSample (left, right);
}
