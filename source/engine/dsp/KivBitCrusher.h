#pragma once

#include "engine/dsp/KivSettingsMemo.h"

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
