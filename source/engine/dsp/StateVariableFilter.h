#pragma once

#include <complex>
#include <cstring>

// Two-channel zero-delay-feedback state-variable filter with trapezoidal integrators. Its output is
// m0 x + m1 bp + m2 lp, so one structure gives every response of the EQ bands and the voice's high
// shelf. States and coefficients are doubles, so that cascades of up to eight stages with Q up to 40
// and cutoffs far below the sample rate keep their precision.
//
// One thread owns an instance at a time: the audio thread for the voices, the message thread for
// the editor's curve filters. Nothing here allocates or locks.
class StateVariableFilter
{
public:
    enum Mode : int
    {
        bell = 0,
        lowShelf = 1,
        lowPass = 2,
        highShelf = 3,
        highPass = 4,
        notch = 5,
        bandPass = 6,
        peak = 7,
        allPass = 8,
        tilt = 9
    };

    StateVariableFilter();

    // Per sample, so defined here for inlining into the EQ bands and the hiss shelf.
    void processMono (float& x) noexcept { processChannel (x, 0); }

    void processStereo (float* x) noexcept
    {
        // Both channels at once in the two lanes of a vector: lane by lane exactly the steps of
        // processChannel, in the same order.
        using Pair = double __attribute__ ((vector_size (16)));

        Pair ic1, ic2;
        std::memcpy (&ic1, ic1eq, sizeof (Pair));
        std::memcpy (&ic2, ic2eq, sizeof (Pair));

        const Pair input { x[0], x[1] };
        const Pair e = input - ic2;
        const Pair bp = a1 * ic1 + a2 * e;
        const Pair lp = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * bp - ic1;
        ic2 = 2.0 * lp - ic2;
        const Pair output = m0 * input + m1 * bp + m2 * lp;

        std::memcpy (ic1eq, &ic1, sizeof (Pair));
        std::memcpy (ic2eq, &ic2, sizeof (Pair));
        x[0] = (float) output[0];
        x[1] = (float) output[1];
    }

    // processStereo frame after frame with the state in locals: the loop of processStereoRun, in
    // a form that other stages can share a loop with. finish hands the state back.
    class StereoRun
    {
    public:
        explicit StereoRun (StateVariableFilter& owner) noexcept
            : filter (owner), c1 (owner.a1), c2 (owner.a2), c3 (owner.a3), n0 (owner.m0), n1 (owner.m1), n2 (owner.m2)
        {
            std::memcpy (&ic1, owner.ic1eq, sizeof (Pair));
            std::memcpy (&ic2, owner.ic2eq, sizeof (Pair));
        }

        __attribute__ ((always_inline)) void step (float& left, float& right) noexcept
        {
            const Pair input { left, right };
            const Pair e = input - ic2;
            const Pair bp = c1 * ic1 + c2 * e;
            const Pair lp = ic2 + c2 * ic1 + c3 * e;
            ic1 = 2.0 * bp - ic1;
            ic2 = 2.0 * lp - ic2;
            const Pair output = n0 * input + n1 * bp + n2 * lp;
            left = (float) output[0];
            right = (float) output[1];

            // Each stage hands the next a float, as the stage-by-stage runs did through memory.
            // With the stages of a loop unrolled, GCC 12 passes the doubles on and drops that
            // rounding (the output then differs); the empty statement, which it cannot look
            // into, keeps it. It emits no instruction.
           #if defined (__SSE2__)
            asm ("" : "+x" (left), "+x" (right));
           #endif
        }

        void finish() noexcept
        {
            std::memcpy (filter.ic1eq, &ic1, sizeof (Pair));
            std::memcpy (filter.ic2eq, &ic2, sizeof (Pair));
        }

    private:
        using Pair = double __attribute__ ((vector_size (16)));

        StateVariableFilter& filter;
        Pair ic1, ic2;
        const double c1, c2, c3, n0, n1, n2;
    };

    // processStereo over a run of frames in place, with the state in locals for the run.
    void processStereoRun (float* left, float* right, int n) noexcept
    {
        StereoRun run (*this);

        for (int i = 0; i < n; ++i)
            run.step (left[i], right[i]);

        run.finish();
    }

    void processChannel (float& x, int channel) noexcept
    {
        const double input = x;
        const double e = input - ic2eq[channel];
        const double bp = a1 * ic1eq[channel] + a2 * e;
        const double lp = ic2eq[channel] + a2 * ic1eq[channel] + a3 * e;
        ic1eq[channel] = 2.0 * bp - ic1eq[channel];
        ic2eq[channel] = 2.0 * lp - ic2eq[channel];
        x = (float) (m0 * input + m1 * bp + m2 * lp);
    }

    float computeK (float quality, bool useGain) const noexcept;
    void setCoefficients (float newG, float newK) noexcept;
    void updateCoefficients() noexcept;

    // Tunes the filter. For the gain modes (bell, shelves, tilt) the owner sets gainA, sqrtGainA
    // and gainDb first. The cutoff is kept as given, so a later sample-rate change re-tunes to it;
    // modes outside 0..9 leave the filter as it was.
    void setFilter (float newCutoff, float newQ, int newMode) noexcept;

    // Ignores rates that are not positive: the filter keeps its previous tuning then.
    void setSampleRate (float newSampleRate) noexcept;
    void reset() noexcept;

    // The filter's transfer function at the given frequency (Hz), from its current coefficients.
    std::complex<double> getResponse (double frequency) const noexcept;

    float getCutoff() const noexcept { return cutoff; }
    float getQ() const noexcept { return q; }
    int getMode() const noexcept { return mode; }
    float getSampleRate() const noexcept { return sampleRate; }

    float gainA = 1.0f;     // 10^(dB/40) in the gain modes
    float sqrtGainA = 1.0f;
    float gainDb = 0.0f;
    bool enabled = true;    // a stage whose share of the band gain is not 0; kept for the owner

private:
    // What every sample reads comes first, so that it shares as few cache lines as possible.
    double ic1eq[2] {};
    double ic2eq[2] {};
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double m0 = 0.0, m1 = 0.0, m2 = 1.0;
    float cutoff = 1000.0f;
    float q = 0.70710677f;
    int mode = lowPass;
    float sampleRate = 44100.0f;
    float k = 1.4142135f;
    float g = 0.07135869f;
};
