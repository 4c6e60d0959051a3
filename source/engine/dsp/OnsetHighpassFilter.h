#pragma once

// The DC and sub-audio blocker in front of the onset detector: a topology-preserving
// state-variable high-pass with damping R = 2. Worker thread only (one per detection job).
class OnsetHighpassFilter
{
public:
    // c is a normalised control value; the corner frequency rises exponentially with it and is
    // floored at 0.0001 of Nyquist, which is where the slicer's 10 / rate always lands.
    void setCutoff (float c) noexcept;
    void reset() noexcept { s1 = s2 = 0.0f; }
    float process (float x) noexcept;

private:
    float s1 = 0.0f, s2 = 0.0f;
    float g = 0.0f, k = 4.0f, h = 1.0f;
    float lastControl = -1.0f;
    bool tuned = false;
};
