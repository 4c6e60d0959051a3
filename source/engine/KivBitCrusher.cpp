#include "engine/KivBitCrusher.h"

#include "engine/KivFastMath.h"
#include "engine/KivRandom.h"

#include <cmath>

namespace
{
    constexpr float minimumMu = 0.001f;

    float signOf (float x) noexcept
    {
        return static_cast<float> ((x > 0.0f) - (x < 0.0f));
    }
}

KivBitCrusher::KivBitCrusher (int32_t initialSeed) noexcept
    : seed (initialSeed != 0 ? initialSeed : 12)
{
}

int KivBitCrusher::bitsForAmount (float bitAmount) noexcept
{
    return static_cast<int> (bitAmount * 20.0f + 4.5f);
}

void KivBitCrusher::applyLoFi (float& left, float& right, int bits, float companding) noexcept
{
    const float mu = 255.0f * companding;

    // Triangular-ish dither from the difference of two successive uniform values; it stays
    // within half a step, so the quantised value never jumps by more than one step.
    const float u = KivRandom::unipolar (KivRandom::next (seed));
    const float dither = 0.5f * (u - 0.5f - previousDither);
    previousDither = dither;

    // The factor just below 1 keeps the approximate power of two from rounding up a step.
    const float steps = std::round (KivFastMath::pow2 (static_cast<float> (bits) * 0.9999976f)) - 1.0f;
    left += dither / steps;
    right += dither / steps;

    const bool compand = mu > minimumMu;
    const float log2OnePlusMu = compand ? KivFastMath::log2 (1.0f + mu) : 0.0f;

    auto quantise = [&] (float x) noexcept
    {
        if (compand)
            x = signOf (x) * KivFastMath::log2 (1.0f + mu * std::abs (x)) / log2OnePlusMu;

        // Round half to even, as the default floating-point rounding mode does.
        x = std::nearbyint (x * steps) / steps;

        if (compand)
            x = signOf (x) * (KivFastMath::pow2 (std::abs (x) * log2OnePlusMu) - 1.0f) / mu;

        return x;
    };

    left = quantise (left);
    right = quantise (right);
}
