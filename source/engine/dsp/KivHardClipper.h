#pragma once

/** One channel of the pad's hard clipper: clipping at +-1 after a drive gain, anti-aliased with
    the first-order antiderivative method (the output is the mean of the clipper over the straight
    line between two input samples), in double precision.

    Runs on the audio thread; the voice keeps one per channel and resets them at each note.
*/
class KivHardClipper
{
public:
    virtual ~KivHardClipper() = default;

    /** Clips one sample with the drive of the pad's "hardclip" value 0..1. Below unity drive the
        output is scaled back up by 1 / drive, above it the level stays at the clip level. */
    float processSample (float input, float amount) noexcept;

    void reset() noexcept;

private:
    double previousInput = 0.0;
    double previousAntiderivative = 0.0;
};
