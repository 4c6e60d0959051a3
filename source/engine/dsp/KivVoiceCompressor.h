#pragma once

/** The pad's compressor on one voice: stereo-linked peak detection in dB, a soft knee, and
    one-pole attack and release smoothing of the gain reduction.

    Runs on the audio thread. The settings are taken from the pad at each note start, so a
    sounding note keeps the settings it started with.
*/
class KivVoiceCompressor
{
public:
    /** Sets the rate the attack and release times are measured at and recomputes their
        coefficients (44100 until the first call). */
    void setSampleRate (float sampleRate) noexcept;

    /** Takes the pad's settings, each 0..1 as stored in the pad ("compressorthreshold",
        "compressorattack", "compressorrelease", "compressorratio", "compressorknee"), and clears
        the gain reduction. */
    void startNote (float threshold, float attack, float release, float ratioAmount, float knee) noexcept;

    /** Compresses one stereo frame in place. */
    void processSample (float& left, float& right) noexcept;

    /** processSample over a run of n frames in place, in two passes over short stretches: the
        targets and their smoothing (which hangs on the previous frame), then the gains, four
        frames at a time. The same operations per frame as processSample. */
    void processRun (float* left, float* right, int n) noexcept;

private:
    void updateCoefficients() noexcept;
    float targetFor (float peak) const noexcept;

    float sampleRate = 44100.0f;
    float kneeWidth = 0.0f;
    float thresholdDb = -10.0f;
    float attackTime = 0.01f;
    float releaseTime = 0.15f;
    float ratioSlope = 0.0f;
    float ratio = 1.0f;
    float gainReductionDb = 0.0f;
    // Peaks below this lie clearly (0.009 dB) under the knee's lower edge, where the target
    // reduction is 0: they need no logarithm to tell. Set per note.
    float quietPeak = 0.0f;
    // 1 - exp (-1 / (time x rate)) for the construction times at 44.1 kHz.
    float attackCoeff = 0.0022649765f;
    float releaseCoeff = 0.00015115738f;
};
