#pragma once

#include <algorithm>
#include <iterator>

// Changes the rate of a stereo stream with five-point (fourth-order) Lagrange interpolation. The
// owner pulls one output frame at a time; the resampler pulls input frames from the owner's
// source whenever its phase has passed the next input. The interpolation runs between the third
// newest input frame (phase 0) and the second newest (phase 1), so the output lags the input by
// two frames.
//
// Each input frame comes with the step (input frames per output frame) that holds until the next
// input frame, and outputs are made only as they are asked for. That gives exactly the frames of
// a resampler that computes every output of an input frame at once into a FIFO and is fed only
// when the FIFO is empty: the same history, the same phases, the same step per input, and input
// taken on the same output frame; without the FIFO the state is a few dozen bytes.
//
// A voice layer owns three: one from the sample's rate to the output rate, and for rate
// reduction one to the reduced rate, one as a sample-and-hold stage at that rate (hold) and one
// back to the host rate. Audio thread only; nothing here allocates or locks.
class KivResampler
{
public:
    // Steps are clamped into [minimumStep, maximumStep] whatever the source passes (very low
    // sample rates, rate reduction at very high host rates): at most ceil (1 / minimumStep) = 100
    // outputs per input, and a runaway pitch cannot make the owner read without end.
    static constexpr float minimumStep = 0.0101f;
    static constexpr float maximumStep = 1024.0f;
    static constexpr int lagFrames = 2;

    // Clears the history and the phase: the next output takes a new input first.
    void reset() noexcept
    {
        std::fill (std::begin (history), std::end (history), Frame {});
        newest = 0;
        phase = 1.0f;
        step = 1.0f;
    }

    // The next interpolated output frame. input (float& left, float& right, float& step) -> bool
    // hands over the next input frame and its step, or returns false when the stream has ended;
    // then this returns false as well and nothing has moved.
    template <typename Input>
    bool interpolate (float& left, float& right, Input&& input) noexcept
    {
        if (! takeInputs (input))
            return false;

        interpolateAt (phase, left, right);
        phase += step;
        return true;
    }

    // The output interpolate would give next, worked out one channel after the other with scalar
    // arithmetic from the same history, without moving anything: the reference that the lanes of
    // interpolate must match bit for bit. Valid once interpolate has taken its inputs (phase
    // below 1).
    void referenceOutput (float& left, float& right) const noexcept
    {
        interpolateScalarAt (phase, left, right);
    }

    // The same with sample-and-hold instead of interpolation: the newest input frame is repeated
    // (a step below 1) or inputs are skipped (a step above 1), without lag.
    template <typename Input>
    bool hold (float& left, float& right, Input&& input) noexcept
    {
        if (! takeInputs (input))
            return false;

        left = history[newest][0];
        right = history[newest][1];
        phase += step;
        return true;
    }

private:
    static constexpr int historySize = 5;

    // One input frame: left, right and two zero lanes, so that a frame is one vector.
    typedef float Frame __attribute__ ((vector_size (16)));

    static float clampStep (float newStep) noexcept
    {
        // Written so that a NaN step also lands on the minimum.
        if (! (newStep >= minimumStep))
            return minimumStep;

        return std::min (newStep, maximumStep);
    }

    template <typename Input>
    bool takeInputs (Input& input) noexcept
    {
        while (phase >= 1.0f)
        {
            float left, right, newStep;
            if (! input (left, right, newStep))
                return false;

            push (left, right);
            step = clampStep (newStep);
            phase -= 1.0f;
        }

        return true;
    }

    void push (float left, float right) noexcept
    {
        // Each frame is written twice, historySize apart, so the five newest frames always lie
        // side by side from `newest` on, the newest first, without shifting the others.
        newest = newest > 0 ? newest - 1 : historySize - 1;
        const Frame frame { left, right, 0.0f, 0.0f };
        history[newest] = frame;
        history[newest + historySize] = frame;
    }

    // The interpolation with both channels in the lanes of one vector (the other two lanes hold
    // zeros): every lane takes the very operations of interpolateScalarAt in the same order (the
    // weights from the same products, the sum from the oldest term on), so each channel comes out
    // bit for bit as the scalar arithmetic gives it, with about half the instructions.
    void interpolateAt (float t, float& left, float& right) const noexcept
    {
        const Frame tt { t, t, t, t };
        const Frame a = tt + 2.0f;
        const Frame b = tt + 1.0f;
        const Frame c = tt - 1.0f;
        const Frame d = tt - 2.0f;

        const Frame w0 = a * b * tt * c * (1.0f / 24.0f);
        const Frame w1 = -a * b * tt * d * (1.0f / 6.0f);
        const Frame w2 = a * b * c * d * 0.25f;
        const Frame w3 = -a * tt * c * d * (1.0f / 6.0f);
        const Frame w4 = b * tt * c * d * (1.0f / 24.0f);

        const Frame* h = history + newest;
        const Frame sum = w0 * h[0] + w1 * h[1] + w2 * h[2] + w3 * h[3] + w4 * h[4];
        left = sum[0];
        right = sum[1];
    }

    void interpolateScalarAt (float t, float& left, float& right) const noexcept
    {
        // Lagrange basis over the nodes -2 .. 2; the third newest frame sits at 0, the second
        // newest at 1.
        const float a = t + 2.0f;
        const float b = t + 1.0f;
        const float c = t - 1.0f;
        const float d = t - 2.0f;

        const float w0 = a * b * t * c * (1.0f / 24.0f);   // node 2, the newest frame
        const float w1 = -a * b * t * d * (1.0f / 6.0f);   // node 1
        const float w2 = a * b * c * d * 0.25f;            // node 0
        const float w3 = -a * t * c * d * (1.0f / 6.0f);   // node -1
        const float w4 = b * t * c * d * (1.0f / 24.0f);   // node -2, the oldest frame

        const Frame* h = history + newest;
        left = w0 * h[0][0] + w1 * h[1][0] + w2 * h[2][0] + w3 * h[3][0] + w4 * h[4][0];
        right = w0 * h[0][1] + w1 * h[1][1] + w2 * h[2][1] + w3 * h[3][1] + w4 * h[4][1];
    }

    Frame history[2 * historySize] {};
    int newest = 0;
    float phase = 1.0f;
    float step = 1.0f;
};
