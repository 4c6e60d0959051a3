#pragma once

#include "engine/dsp/KivFeedbackSaturation.h"
#include "engine/dsp/KivHardClipper.h"
#include "engine/dsp/KivHissShelf.h"
#include "engine/dsp/KivVoiceCompressor.h"
#include "model/KivPad.h"


// The pad's effects on one voice, after its layers are summed: hard clipper, feedback saturation,
// the "hiss" high shelf and the compressor, in that order. An effect whose pad setting is off
// is skipped outright.
//
// Audio thread only (or the editor's thread for an offline voice); the pad's settings are read
// live, except the compressor's, which each note takes at its start. Nothing allocates.
class KivPadEffectChain
{
public:
    void setSampleRate (float sampleRate) noexcept;

    // At a note start: every effect state cleared, the compressor set from the pad.
    void startNote (const KivPad& pad) noexcept;

    // Runs every sample, so it is defined here, for inlining: with every effect off it costs four
    // loads and compares.
    void process (float& left, float& right, const KivPad& pad) noexcept
    {
        const float hardClip = pad.hardclip.load (std::memory_order_relaxed);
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

        if (pad.compressorenabled.load (std::memory_order_relaxed) >= 0.5f)
            compressor.processSample (left, right);
    }

private:
    // Settings at or below this are off.
    static constexpr float minimumAmount = 0.001f;

    KivFeedbackSaturation saturation;
    KivHardClipper clipperLeft;
    KivHardClipper clipperRight;
    KivHissShelf hiss;
    KivVoiceCompressor compressor;
};
