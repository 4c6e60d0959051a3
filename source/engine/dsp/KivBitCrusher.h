#pragma once

#include "engine/dsp/KivFastMath.h"
#include "engine/dsp/KivRandom.h"
#include "engine/dsp/KivSettingsMemo.h"

#include <cmath>
#include <cstdint>

/** Bit-depth reduction of one voice layer, with dither and optional mu-law companding.

    Runs on the audio thread, once per source frame before resampling. Its state is the dither
    generator and the previous dither value; it allocates nothing.
*/
class KivBitCrusher
{
public:
    /** The seed comes from the C library's rand() when the layer is built; a 0 would make the
        multiplicative generator stick at 0, so it is replaced by 12. */
    explicit KivBitCrusher (int32_t initialSeed) noexcept;

    /** Bit depth 4..24 for the pad's "bit" value 0..1. */
    static int bitsForAmount (float bitAmount) noexcept { return static_cast<int> (bitAmount * 20.0f + 4.5f); }

    /** Quantises one stereo frame in place to the given bit depth; companding 0..1 selects a
        mu-law curve with mu = 255 x companding (off below mu 0.001). */
    void applyLoFi (float& left, float& right, int bits, float companding) noexcept;

    /** The crusher over a run of frames with one bit depth and companding: the values these give
        are worked out once, and the state is a copy the caller keeps in registers. Each apply does
        what applyLoFi does for one frame; end hands the state back to the crusher. */
    class Run
    {
    public:
        // Always inlined into the sample stream's loop: called, it would make the loop spill and
        // reload the resampler's registers around every frame.
        __attribute__ ((always_inline)) void apply (float& left, float& right) noexcept
        {
            // Uniform noise with the previous dither value subtracted, which tilts the dither
            // towards high frequencies; it stays within half a step, so a sample never moves by
            // more than one step.
            const float u = KivRandom::unipolar (KivRandom::next (seed));
            const float dither = 0.5f * (u - 0.5f - previousDither);
            previousDither = dither;

            left += dither / steps;
            right += dither / steps;

            left = quantise (left);
            right = quantise (right);
        }

    private:
        friend class KivBitCrusher;

        __attribute__ ((always_inline)) float quantise (float x) const noexcept
        {
            if (compand)
                x = signOf (x) * KivFastMath::log2 (1.0f + mu * std::abs (x)) / log2OnePlusMu;

            // Half to even, as the default floating-point rounding mode does.
            x = KivFastMath::roundHalfToEven (x * steps) / steps;

            if (compand)
                x = signOf (x) * (KivFastMath::pow2 (std::abs (x) * log2OnePlusMu) - 1.0f) / mu;

            return x;
        }

        static float signOf (float x) noexcept
        {
            return static_cast<float> ((x > 0.0f) - (x < 0.0f));
        }

        int32_t seed;
        float previousDither;
        float mu;
        float steps;
        float log2OnePlusMu;
        bool compand;
    };

    Run startRun (int bits, float companding) noexcept;
    void endRun (const Run& run) noexcept;

private:
    static constexpr float minimumMu = 0.001f;

    struct Settings
    {
        int depth;
        float mu;
    };

    struct Scale
    {
        float steps = 1.0f;
        float log2OnePlusMu = 0.0f;
    };

    int32_t seed;
    float previousDither = 0.0f;
    KivSettingsMemo<Settings, Scale> scaleForSettings;
};
