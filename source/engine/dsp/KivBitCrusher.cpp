#include "engine/dsp/KivBitCrusher.h"

#include "engine/dsp/KivFastMath.h"
#include "engine/dsp/KivRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int minimumBits = 4;
    constexpr int maximumBits = 24;

    float signOf (float x) noexcept
    {
        return static_cast<float> ((x > 0.0f) - (x < 0.0f));
    }
}

KivBitCrusher::KivBitCrusher (int32_t initialSeed) noexcept
    : seed (initialSeed != 0 ? initialSeed : 12)
{
}

void KivBitCrusher::applyLoFi (float& left, float& right, int bits, float companding) noexcept
{
    const float mu = 255.0f * companding;

    // Uniform noise with the previous dither value subtracted, which tilts the dither towards high
    // frequencies; it stays within half a step, so a sample never moves by more than one step.
    const float u = KivRandom::unipolar (KivRandom::next (seed));
    const float dither = 0.5f * (u - 0.5f - previousDither);
    previousDither = dither;

    // The approximate power of two and the slightly shrunk exponent are part of the sound: from
    // about 16 bits on they give a few steps less than 2^bits - 1. Depths outside the control's
    // range are kept inside it, so a bad value can never divide by zero steps. The step count and
    // the companding curve's scale depend on the settings alone and are kept until these change.
    const auto& scale = scaleForSettings.get ({ std::clamp (bits, minimumBits, maximumBits), mu }, [] (const Settings& settings)
    {
        return Scale { std::round (KivFastMath::pow2 (static_cast<float> (settings.depth) * 0.9999976f)) - 1.0f,
                       settings.mu > minimumMu ? KivFastMath::log2 (1.0f + settings.mu) : 0.0f };
    });

    const float steps = scale.steps;
    left += dither / steps;
    right += dither / steps;

    const bool compand = mu > minimumMu;
    const float log2OnePlusMu = scale.log2OnePlusMu;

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
