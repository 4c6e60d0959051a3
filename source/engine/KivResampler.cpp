#include "engine/KivResampler.h"

#include <algorithm>
#include <iterator>

void KivResampler::reset() noexcept
{
    std::fill (std::begin (historyLeft), std::end (historyLeft), 0.0f);
    std::fill (std::begin (historyRight), std::end (historyRight), 0.0f);
    readIndex = 0;
    count = 0;
    phase = 0.0f;
}

float KivResampler::clampStep (float step) noexcept
{
    // Written so that a NaN step also lands on the minimum.
    if (! (step >= minimumStep))
        return minimumStep;

    return std::min (step, maximumStep);
}

void KivResampler::append (float left, float right) noexcept
{
    const int writeIndex = readIndex + count;

    // The step clamp already keeps one input within the FIFO; this only guards a push made
    // while frames are still waiting, which the owners never do.
    if (writeIndex + 2 > 2 * capacityFrames)
        return;

    fifo[writeIndex] = left;
    fifo[writeIndex + 1] = right;
    count += 2;
}

void KivResampler::interpolate (float t, float& left, float& right) const noexcept
{
    // Lagrange basis over the nodes -2 .. 2; history [2] sits at 0 and history [1] at 1.
    const float a = t + 2.0f;
    const float b = t + 1.0f;
    const float c = t - 1.0f;
    const float d = t - 2.0f;

    const float w0 = a * b * t * c * (1.0f / 24.0f);   // node 2, history [0]
    const float w1 = -a * b * t * d * (1.0f / 6.0f);   // node 1, history [1]
    const float w2 = a * b * c * d * 0.25f;            // node 0, history [2]
    const float w3 = -a * t * c * d * (1.0f / 6.0f);   // node -1, history [3]
    const float w4 = b * t * c * d * (1.0f / 24.0f);   // node -2, history [4]

    left = w0 * historyLeft[0] + w1 * historyLeft[1] + w2 * historyLeft[2] + w3 * historyLeft[3] + w4 * historyLeft[4];
    right = w0 * historyRight[0] + w1 * historyRight[1] + w2 * historyRight[2] + w3 * historyRight[3] + w4 * historyRight[4];
}

void KivResampler::process (float left, float right, float step) noexcept
{
    step = clampStep (step);

    for (int i = historySize - 1; i > 0; --i)
    {
        historyLeft[i] = historyLeft[i - 1];
        historyRight[i] = historyRight[i - 1];
    }

    historyLeft[0] = left;
    historyRight[0] = right;

    while (phase < 1.0f)
    {
        float outLeft, outRight;
        interpolate (phase, outLeft, outRight);
        append (outLeft, outRight);
        phase += step;
    }

    phase -= 1.0f;
}

void KivResampler::hold (float left, float right, float step) noexcept
{
    step = clampStep (step);

    while (phase < 1.0f)
    {
        append (left, right);
        phase += step;
    }

    phase -= 1.0f;
}

void KivResampler::pop (float& left, float& right) noexcept
{
    if (count <= 0)
    {
        left = right = 0.0f;
        return;
    }

    left = fifo[readIndex];
    right = fifo[readIndex + 1];
    readIndex += 2;
    count -= 2;

    if (count == 0)
        readIndex = 0;
}
