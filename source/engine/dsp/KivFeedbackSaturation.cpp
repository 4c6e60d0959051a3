#include "engine/dsp/KivFeedbackSaturation.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The solve is bounded so a sample never costs more than seven Newton updates.
    constexpr int maximumUpdates = 7;
    constexpr float tolerance = 1.0e-4f;
    constexpr float silence = 5.0e-7f;

    /** Rational soft clipper: slope 1 at 0, peak near 0.98, then rising slowly like v / 15. */
    float shape (float v) noexcept
    {
        const float square = v * v;
        return v * (square + 50.0f) / (15.0f * square + 50.0f);
    }

    float shapeSlope (float v) noexcept
    {
        const float square = v * v;
        const float denominator = 15.0f * square + 50.0f;
        return (15.0f * square * square - 600.0f * square + 2500.0f) / (denominator * denominator);
    }
}

void KivFeedbackSaturation::processSample (float& left, float& right, float amount) noexcept
{
    left = processChannel (0, left, amount);
    right = processChannel (1, right, amount);
}

float KivFeedbackSaturation::processChannel (int channel, float input, float amount) noexcept
{
    const float drive = amount * amount * 10.5f + 0.5f;
    const float x = input * drive;

    if (std::abs (x) < silence)
    {
        // Also restarts the next solve from 0, which keeps silence exactly silent.
        previousOutput[channel] = 0.0f;
        return 0.0f;
    }

    const float feedback = x > 0.0f ? 0.2f * amount : amount;
    float y = previousOutput[channel];

    for (int update = 0; update < maximumUpdates; ++update)
    {
        const float v = x - feedback * y;
        const float residual = y - shape (v);

        if (std::abs (residual) <= tolerance)
            break;

        y += residual / (-1.0f - feedback * shapeSlope (v));
    }

    previousOutput[channel] = y;
    return y * std::max (1.0f / drive, 1.0f);
}

void KivFeedbackSaturation::reset() noexcept
{
    previousOutput[0] = 0.0f;
    previousOutput[1] = 0.0f;
}
