/*
 * Prepares the voice's pad effects: only the hiss shelf and compressor take the host rate, and a
 * note start clears the clippers, saturation and shelf before configuring the compressor.
 */
#include "engine/voice/KivPadEffectChain.h"

#include "model/KivPad.h"

void KivPadEffectChain::setSampleRate (float sampleRate) noexcept
{
    hiss.setSampleRate (sampleRate);
    compressor.setSampleRate (sampleRate);
}

void KivPadEffectChain::startNote (const KivPad& pad) noexcept
{
    clipperLeft.reset();
    clipperRight.reset();
    saturation.reset();
    hiss.reset();
    // The compressor's five settings are read once here, so their edits reach the next note.
    compressor.startNote (pad.compressorthreshold.load (std::memory_order_relaxed),
                          pad.compressorattack.load (std::memory_order_relaxed),
                          pad.compressorrelease.load (std::memory_order_relaxed),
                          pad.compressorratio.load (std::memory_order_relaxed),
                          pad.compressorknee.load (std::memory_order_relaxed));
}
