#include "engine/dsp/KivFeedbackSaturation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // The solve is bounded so a sample never costs more than seven Newton updates.
    constexpr int maximumUpdates = 7;
    constexpr float tolerance = 1.0e-4f;
    constexpr float silence = 5.0e-7f;

    /** Rational soft clipper: slope 1 at 0, peak near 0.98, then rising slowly like v / 15.
        T is float or a vector of floats (lane by lane the same operations). */
    template <typename T>
    T shape (T v) noexcept
    {
        const T square = v * v;
        return v * (square + 50.0f) / (15.0f * square + 50.0f);
    }

    template <typename T>
    T shapeSlope (T v) noexcept
    {
        const T square = v * v;
        const T denominator = 15.0f * square + 50.0f;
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
    // Both channels solve side by side in the first two lanes of a vector: one lane's operations
    // are those of solve, and a lane whose solve has ended keeps its value while the other goes
    // on. Apart, each channel's solve ends on a branch of its own that the predictor often gets
    // wrong; side by side there is one such branch, and the two channels' divisions overlap.
    using Lanes = float __attribute__ ((vector_size (16)));
    using LaneMask = int32_t __attribute__ ((vector_size (16)));
    constexpr int32_t magnitudeBits = 0x7fffffff;

    const Drive d = driveFor (amount);
    Lanes previous { previousOutput[0], previousOutput[1], 0.0f, 0.0f };

    for (int i = 0; i < n; ++i)
    {
        // The unused lanes stay at 0, which is silence: they never hold the loop up.
        const Lanes x = Lanes { left[i], right[i], 0.0f, 0.0f } * d.drive;
        const LaneMask silent = (Lanes) ((LaneMask) x & magnitudeBits) < silence;
        const Lanes feedback = x > 0.0f ? d.positiveFeedback : d.negativeFeedback;

        Lanes y = previous;
        LaneMask ended = silent;

        for (int update = 0; update < maximumUpdates; ++update)
        {
            const Lanes v = x - feedback * y;
            const Lanes residual = y - shape (v);
            ended |= (Lanes) ((LaneMask) residual & magnitudeBits) <= tolerance;

            // Both channels' lanes are the low 64 bits.
            uint64_t bothEnded;
            std::memcpy (&bothEnded, &ended, sizeof (bothEnded));
            if (bothEnded == ~uint64_t {})
                break;

            y = ended ? y : y + residual / (-1.0f - feedback * shapeSlope (v));
        }

        // Silence also restarts the next solve from 0, which keeps silence exactly silent.
        previous = silent ? 0.0f : y;
        const Lanes out = silent ? 0.0f : y * d.outputGain;
        left[i] = out[0];
        right[i] = out[1];
    }

    previousOutput[0] = previous[0];
    previousOutput[1] = previous[1];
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
