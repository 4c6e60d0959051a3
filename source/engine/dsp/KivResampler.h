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
// taken on the same output frame; without the FIFO the state is under two hundred bytes.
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

    // interpolate with the interpolation worked out one channel after the other in scalar
    // arithmetic: the reference that the vector lanes of interpolate and interpolateRun must
    // match bit for bit.
    template <typename Input>
    bool interpolateReference (float& left, float& right, Input&& input) noexcept
    {
        if (! takeInputs (input))
            return false;

        interpolateScalarAt (phase, left, right);
        phase += step;
        return true;
    }

    // interpolate up to n times in a row: the same outputs and the same state afterwards, with the
    // five newest input frames kept in registers for the run rather than in the history. Each
    // output goes to output (left, right), which returns false to end the run after it. Returns
    // the number of outputs made; ended is set when the input ended first (where interpolate
    // would have returned false).
    template <typename Input, typename Output>
    __attribute__ ((always_inline)) int interpolateRun (int n, Input&& input, Output&& output, bool& ended) noexcept
    {
        auto f = loadNewest();
        float p = phase;
        float s = step;
        int made = 0;
        ended = false;

        while (made < n)
        {
            bool taken = true;

            while (p >= 1.0f)
            {
                float left, right, newStep;
                if (! input (left, right, newStep))
                {
                    taken = false;
                    break;
                }

                f.shiftIn (left, right);
                s = clampStep (newStep);
                p -= 1.0f;
            }

            if (! taken)
            {
                ended = true;
                break;
            }

            const Frame sum = interpolateLanes (p, f.h0, f.h1, f.h2, f.h3, f.h4);
            p += s;
            ++made;

            if (! output (sum[0], sum[1]))
                break;
        }

        storeNewest (f);
        phase = p;
        step = s;
        return made;
    }

    // Whether a run whose every input comes with `inputStep` may go through passRun: a step of
    // exactly one frame, and a phase and held step that put every output on an input frame.
    bool passesThrough (float inputStep) const noexcept
    {
        return inputStep == 1.0f && (phase == 1.0f || (phase == 0.0f && step == 1.0f));
    }

    // interpolateRun for a run that passesThrough allows, every input with a step of 1: each
    // output then falls on the third newest input frame (phase 0), so it is that frame, two
    // frames late, without working out the polynomial. The same outputs bit for bit and the same
    // state afterwards (see classify).
    template <typename Input, typename Output>
    __attribute__ ((always_inline)) int passRun (int n, Input&& input, Output&& output, bool& ended) noexcept
    {
        auto f = loadNewest();
        // Bit i set: the i-th newest frame holds a value that is not finite (notFinite) or a zero
        // (zeros), the two things that keep the frame from being the sum (see classify).
        unsigned notFinite = 0, zeros = 0;

        for (const Frame& frame : { f.h4, f.h3, f.h2, f.h1, f.h0 })
            classify (frame[0], frame[1], notFinite, zeros);
        bool inputDue = phase >= 1.0f;
        int made = 0;
        ended = false;

        while (made < n)
        {
            if (inputDue)
            {
                float left, right, unusedStep;
                if (! input (left, right, unusedStep))
                {
                    ended = true;
                    break;
                }

                f.shiftIn (left, right);
                classify (left, right, notFinite, zeros);
            }

            inputDue = true;
            const Frame sum = (notFinite & 31u) == 0 && (zeros & 4u) == 0 ? f.h2 : interpolateLanes (0.0f, f.h0, f.h1, f.h2, f.h3, f.h4);
            ++made;

            if (! output (sum[0], sum[1]))
                break;
        }

        storeNewest (f);

        // Every output leaves the phase at 1 (0 + the step); an input that ran dry moved nothing.
        if (made > 0)
            phase = 1.0f;

        step = 1.0f;
        return made;
    }

    // For a state that passesThrough allows: the outputs of passRun that still come from frames
    // taken before (the second and first newest when an input is due, else the third newest too).
    // After them every output is the frame taken two inputs before it.
    int outputsFromHistory() const noexcept { return phase >= 1.0f ? 2 : 3; }

    // For a state that passesThrough allows: whether an input is due and the two newest frames
    // are the frames before `position`, left[position - 1] + 0 and left[position - 2] + 0 (and
    // the same of right), bit for bit, as a reader hands them over. The next outputs of passRun
    // are then those frames, followed by the frames from `position` on.
    bool holdsNewest (const float* left, const float* right, int position) const noexcept
    {
        if (phase < 1.0f || position < 2)
            return false;

        const Frame* h = history + newest;
        return sameBits (h[0][0], left[position - 1] + 0.0f) && sameBits (h[0][1], right[position - 1] + 0.0f)
            && sameBits (h[1][0], left[position - 2] + 0.0f) && sameBits (h[1][1], right[position - 2] + 0.0f);
    }

    // Whether the third and fourth newest frames are finite: with every frame taken after them
    // finite too, the next outputs of passRun are the frames themselves (see classify), the zeros
    // among them included, since inputs never hold a -0 (readers add +0).
    bool olderFramesFinite() const noexcept
    {
        const Frame* h = history + newest;
        const Frame spread = (h[2] - h[2]) + (h[3] - h[3]);
        return spread[0] == 0.0f && spread[1] == 0.0f;
    }

    // The state passRun leaves after taking count more inputs, left[first + k] + 0 and
    // right[first + k] + 0 (what a reader hands over), each with a step of 1, with an output after
    // each: only the five newest frames are kept.
    void passFrames (const float* left, const float* right, int first, int count) noexcept
    {
        for (int k = std::max (0, count - historySize); k < count; ++k)
            push (left[first + k] + 0.0f, right[first + k] + 0.0f);

        if (count > 0)
            phase = 1.0f;

        step = 1.0f;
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

    // The five newest input frames, the newest first, as a run holds them in registers rather than
    // in the history.
    struct Newest
    {
        Frame h0, h1, h2, h3, h4;

        void shiftIn (float left, float right) noexcept
        {
            h4 = h3;
            h3 = h2;
            h2 = h1;
            h1 = h0;
            h0 = Frame { left, right, 0.0f, 0.0f };
        }
    };

    Newest loadNewest() const noexcept
    {
        const Frame* h = history + newest;
        return { h[0], h[1], h[2], h[3], h[4] };
    }

    // Back into the history, the newest frame first at the start of both halves.
    void storeNewest (const Newest& f) noexcept
    {
        newest = 0;
        history[0] = history[historySize] = f.h0;
        history[1] = history[historySize + 1] = f.h1;
        history[2] = history[historySize + 2] = f.h2;
        history[3] = history[historySize + 3] = f.h3;
        history[4] = history[historySize + 4] = f.h4;
    }

    static bool sameBits (float a, float b) noexcept
    {
        return __builtin_memcmp (&a, &b, sizeof (float)) == 0;
    }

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
    // weights from the same products, the sum term after term as written), so each channel comes
    // out bit for bit as the scalar arithmetic gives it, with fewer instructions.
    void interpolateAt (float t, float& left, float& right) const noexcept
    {
        const Frame* h = history + newest;
        const Frame sum = interpolateLanes (t, h[0], h[1], h[2], h[3], h[4]);
        left = sum[0];
        right = sum[1];
    }

    // Shifts one input frame into the two bit sets of passRun: the interpolation at phase 0 weighs
    // the third newest frame by exactly 1 and the others by zeros (-0, +0, -0 and +0 from the
    // newest on), so its sum is that frame whenever the zero terms cannot change it. They are
    // zeros only for finite frames, and a zero can only change the sign of a zero (-0 + +0 = +0).
    // Elsewhere the sum is formed as written.
    static void classify (float left, float right, unsigned& notFinite, unsigned& zeros) noexcept
    {
        // x - x is 0 for every finite x and NaN for infinities and NaNs.
        const float spread = (left - left) + (right - right);
        notFinite = (notFinite << 1) | (spread == 0.0f ? 0u : 1u);
        zeros = (zeros << 1) | ((left == 0.0f) | (right == 0.0f) ? 1u : 0u);
    }

    static Frame interpolateLanes (float t, Frame h0, Frame h1, Frame h2, Frame h3, Frame h4) noexcept
    {
        // The weights as written are the same in every lane (the compiler works them out once
        // and spreads them); a layout with the first four weights in one vector's lanes measured
        // more instructions, for the spreading that the sum then needs.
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

        return w0 * h0 + w1 * h1 + w2 * h2 + w3 * h3 + w4 * h4;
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
