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

void KivFeedbackSaturation::processRun (float* left, float* right, int n, float amount) noexcept
{
    const Drive d = driveFor (amount);
    float previousLeft = previousOutput[0], previousRight = previousOutput[1];

    for (int i = 0; i < n; ++i)
    {
        left[i] = solve (left[i], previousLeft, d);
        right[i] = solve (right[i], previousRight, d);
    }

    previousOutput[0] = previousLeft;
    previousOutput[1] = previousRight;
}

KivFeedbackSaturation::Drive KivFeedbackSaturation::driveFor (float amount) noexcept
{
    const float drive = amount * amount * 10.5f + 0.5f;
    return { drive, 0.2f * amount, amount, std::max (1.0f / drive, 1.0f) };
}

inline float KivFeedbackSaturation::solve (float input, float& previous, const Drive& d) noexcept
{
    const float x = input * d.drive;

    if (std::abs (x) < silence)
    {
        // Also restarts the next solve from 0, which keeps silence exactly silent.
        previous = 0.0f;
        return 0.0f;
    }

    const float feedback = x > 0.0f ? d.positiveFeedback : d.negativeFeedback;
    float y = previous;

    for (int update = 0; update < maximumUpdates; ++update)
    {
        const float v = x - feedback * y;
        const float residual = y - shape (v);

        if (std::abs (residual) <= tolerance)
            break;

        y += residual / (-1.0f - feedback * shapeSlope (v));
    }

    previous = y;
    return y * d.outputGain;
}

float KivFeedbackSaturation::processChannel (int channel, float input, float amount) noexcept
{
    return solve (input, previousOutput[channel], driveFor (amount));
}

void KivFeedbackSaturation::reset() noexcept
{
    previousOutput[0] = 0.0f;
    previousOutput[1] = 0.0f;
}
