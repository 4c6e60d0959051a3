#include "engine/dsp/KivBitCrusher.h"

#include <algorithm>

namespace
{
    constexpr int minimumBits = 4;
    constexpr int maximumBits = 24;
}

KivBitCrusher::KivBitCrusher (int32_t initialSeed) noexcept
    : seed (initialSeed != 0 ? initialSeed : 12)
{
}

KivBitCrusher::Run KivBitCrusher::startRun (int bits, float companding) noexcept
{
    const float mu = 255.0f * companding;

    // The approximate power of two and the slightly shrunk exponent are part of the sound: from
    // about 16 bits on they give a few steps less than 2^bits - 1. Depths outside the control's
    // range are kept inside it, so a bad value can never divide by zero steps. The step count and
    // the companding curve's scale depend on the settings alone and are kept until these change.
    const auto& scale = scaleForSettings.get ({ std::clamp (bits, minimumBits, maximumBits), mu }, [] (const Settings& settings)
    {
        return Scale { std::round (KivFastMath::pow2 (static_cast<float> (settings.depth) * 0.9999976f)) - 1.0f,
                       settings.mu > minimumMu ? KivFastMath::log2 (1.0f + settings.mu) : 0.0f };
    });

    Run run;
    run.seed = seed;
    run.previousDither = previousDither;
    run.mu = mu;
    run.steps = scale.steps;
    run.log2OnePlusMu = scale.log2OnePlusMu;
    run.compand = mu > minimumMu;
    return run;
}

void KivBitCrusher::endRun (const Run& run) noexcept
{
    seed = run.seed;
    previousDither = run.previousDither;
}

void KivBitCrusher::applyLoFi (float& left, float& right, int bits, float companding) noexcept
{
    auto run = startRun (bits, companding);
    run.apply (left, right);
    endRun (run);
}
