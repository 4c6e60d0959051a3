#include "engine/dsp/KivHardClipper.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Antiderivative of the clipper clamp (x, -1, 1). */
    double antiderivative (double x) noexcept
    {
        const double magnitude = std::abs (x);
        return magnitude <= 1.0 ? 0.5 * x * x : magnitude - 0.5;
    }

    /** Drive for the pad's "hardclip" value 0..1: 0.5 .. 11. */
    float driveForAmount (float amount) noexcept
    {
        return amount * amount * 10.5f + 0.5f;
    }
}

float KivHardClipper::processSample (float input, float amount) noexcept
{
    const float drive = driveForAmount (amount);
    const double x = static_cast<double> (input) * static_cast<double> (drive);
    const double integral = antiderivative (x);
    const double step = x - previousInput;

    // For nearly equal samples the difference quotient loses its precision; the clipped midpoint
    // is the limit it tends to.
    const double clipped = std::abs (step) >= 1.0e-6
                               ? (integral - previousAntiderivative) / step
                               : std::clamp (0.5 * (x + previousInput), -1.0, 1.0);

    previousInput = x;
    previousAntiderivative = integral;

    return static_cast<float> (clipped) * std::max (1.0f / drive, 1.0f);
}

void KivHardClipper::reset() noexcept
{
    previousInput = 0.0;
    previousAntiderivative = 0.0;
}
