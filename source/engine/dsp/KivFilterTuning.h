#pragma once

// The bounds of the prewarped tuning tan (halfPi * f / fs) that the voice layers' filter and
// high-pass share: above 0.92 of the half rate the tangent grows too steep for the filter to stay
// stable, below a millionth it would divide by nothing.
namespace KivFilterTuning
{
    constexpr float halfPi = 1.5707963f;
    // Highest tuning (fraction of the host rate, before the half pi) the filter's tangent sees.
    constexpr float maximumTuning = 0.92f;
    constexpr float minimumTuning = 1.0e-6f;
}
