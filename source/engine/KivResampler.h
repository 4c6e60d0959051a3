#pragma once

// Changes the rate of a stereo stream with five-point (fourth-order) Lagrange interpolation, one
// input frame at a time, into a small output FIFO that the owner drains one frame at a time. The
// interpolation runs between the third newest input frame (phase 0) and the second newest (phase
// 1), so the output lags the input by two frames.
//
// A voice layer owns three: one from the sample's rate to the output rate, and for rate
// reduction one to the reduced rate, one as a sample-and-hold buffer at that rate (hold) and one
// back to the host rate. Audio thread only; nothing here allocates or locks.
class KivResampler
{
public:
    // One input frame makes at most ceil (1 / minimumStep) = 100 output frames, which is what the
    // FIFO holds. Steps are clamped into [minimumStep, maximumStep] whatever the caller passes
    // (very low sample rates, rate reduction at very high host rates), so no rate can write past
    // the FIFO; the upper clamp keeps a runaway pitch from making the owner read without end.
    static constexpr float minimumStep = 0.0101f;
    static constexpr float maximumStep = 1024.0f;
    static constexpr int capacityFrames = 100;
    static constexpr int lagFrames = 2;

    // Clears the history, the FIFO and the phase.
    void reset() noexcept;

    // Takes one input frame; appends an interpolated output frame for every position of the phase
    // below 1, advancing the phase by step (input frames per output frame) after each.
    void process (float left, float right, float step) noexcept;

    // Takes one input frame and appends copies of it instead of interpolating (sample-and-hold):
    // a step above 1 drops frames, a step below 1 repeats them.
    void hold (float left, float right, float step) noexcept;

    bool hasFrame() const noexcept { return count > 0; }

    // Takes the oldest output frame (silence when there is none).
    void pop (float& left, float& right) noexcept;

private:
    static constexpr int historySize = 5;

    static float clampStep (float step) noexcept;
    void append (float left, float right) noexcept;
    void interpolate (float t, float& left, float& right) const noexcept;

    // Index 0 is the newest frame.
    float historyLeft[historySize] {};
    float historyRight[historySize] {};
    float fifo[2 * capacityFrames] {};
    int readIndex = 0;
    int count = 0;
    float phase = 0.0f;
};
