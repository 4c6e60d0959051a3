#pragma once

#include <vector>

/** The comb mode of a voice layer's filter: a feedback delay of up to 0.1 s whose length follows
    the cutoff, read with first-order all-pass interpolation and fed back through a soft clipper.

    Runs on the audio thread. The two delay lines are allocated by the constructor and by
    setSampleRate(); the layer creates the filter on the first sample it renders in comb mode and
    re-sizes it when the host rate changes. processSample() never allocates.
*/
class KivCombFilter
{
public:
    explicit KivCombFilter (float sampleRate);
    virtual ~KivCombFilter() = default;

    /** Re-sizes both delay lines for the rate (0.1 s plus one frame) and clears all state. */
    void setSampleRate (float sampleRate);

    /** Clears the delay lines and the interpolation and feedback state (at every layer start). */
    void reset() noexcept;

    /** Filters one driven stereo frame in place. cutoff 0..1 (1 = one frame of delay, 0 = 0.1 s),
        resonance 0..1 (0 = no feedback). */
    void processSample (float& left, float& right, float cutoff, float resonance) noexcept;

    /** Frames per delay line. */
    int getLength() const noexcept { return length; }

    /** Delay in frames that processSample() uses for a cutoff value. */
    float delayForCutoff (float cutoff) const noexcept;

private:
    float processChannel (int channel, float input, float feedbackAmount, int whole, float coefficient) noexcept;

    static constexpr float bufferSeconds = 0.1f;
    // The delay curve is referenced to 44.1 kHz: cutoff c gives 44100^-c of the buffer.
    static constexpr float inverseBaseRate = 1.0f / 44100.0f;
    static constexpr float logBaseRate = 10.694215f;

    std::vector<float> lines[2];
    int writeIndex = 0;
    int length = 0;
    float delayedOutput[2] {};
    float feedbackValue[2] {};
};
