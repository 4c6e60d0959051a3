#pragma once

// The high-pass of a voice layer, after its filter slot: a zero-delay-feedback state-variable
// high-pass with heavy damping (k = 4), so it cuts gently and never rings.
//
// Audio thread only; re-tuned only when the cutoff or the host rate change. Nothing allocates.
class KivLayerHighPass
{
public:
    void setSampleRate (float newHostRate) noexcept;
    void reset() noexcept;

    // Filters one frame; cutoff is the mapping's "highpasscutoff" 0..1 (above 0 when in use).
    void process (float& left, float& right, float cutoff) noexcept;

    // Filters a run of n frames in place, as process does frame after frame.
    void processRun (float* left, float* right, int n, float cutoff) noexcept;

private:
    float processChannel (int channel, float x) noexcept;
    void tune (float cutoff) noexcept;
    // One channel's step; shared by the frame and run paths, so both compute alike.
    static float step (float x, float& state1, float& state2, float gain) noexcept;

    static constexpr float damping = 4.0f;

    float hostRate = 44100.0f;
    float tunedCutoff = -1.0f;
    float g = 0.0f;
    float s1[2] {};
    float s2[2] {};
};
