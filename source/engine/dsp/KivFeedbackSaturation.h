#pragma once

/** The pad's saturation: a soft clipper inside a feedback loop, y = S (x - a y), solved per sample
    by Newton's method from the previous output. Negative half-waves get five times the feedback
    of positive ones, which adds even harmonics.

    Runs on the audio thread on the summed voice; the voice resets it at each note.
*/
class KivFeedbackSaturation
{
public:
    virtual ~KivFeedbackSaturation() = default;

    /** Saturates one stereo frame in place with the pad's "saturation" value 0..1. */
    void processSample (float& left, float& right, float amount) noexcept;

    /** processSample over a run of n frames in place, with the settings' products worked out
        once and the two channels solved side by side: the same operations per frame. */
    void processRun (float* left, float* right, int n, float amount) noexcept;

    void reset() noexcept;

private:
    struct Drive
    {
        float drive, positiveFeedback, negativeFeedback, outputGain;
    };

    static Drive driveFor (float amount) noexcept;
    static float solve (float input, float& previous, const Drive& d) noexcept;
    float processChannel (int channel, float input, float amount) noexcept;

    float previousOutput[2] {};
};
