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
// per sample by process and once per run by processRun, except the compressor's, which each note
// takes at its start. Nothing allocates.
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

    // The chain over a run of n samples, effect by effect (each effect's state is its own, so
    // this gives the samples process gives sample by sample); the settings are read once.
    void processRun (float* left, float* right, int n, const KivPad& pad) noexcept
    {
        const float hardClip = pad.hardclip.load (std::memory_order_relaxed);
        if (hardClip > minimumAmount)
        {
            for (int i = 0; i < n; ++i)
                left[i] = clipperLeft.processSample (left[i], hardClip);

            for (int i = 0; i < n; ++i)
                right[i] = clipperRight.processSample (right[i], hardClip);
        }

        const float saturationAmount = pad.saturation.load (std::memory_order_relaxed);
        if (saturationAmount > minimumAmount)
            saturation.processRun (left, right, n, saturationAmount);

        const float hissAmount = pad.hiss.load (std::memory_order_relaxed);
        if (hissAmount > minimumAmount)
            for (int i = 0; i < n; ++i)
                hiss.processSample (left[i], right[i], hissAmount);

        if (pad.compressorenabled.load (std::memory_order_relaxed) >= 0.5f)
            compressor.processRun (left, right, n);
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
