#pragma once

#include "model/samples/KivSampleProcessing.h"

#include <juce_core/juce_core.h>
#include <rubberband/RubberBandStretcher.h>

/** Stretches and pitches a stereo sample offline with Rubber Band (the "SOFT" and "CRISP" stretch
    modes), single-threaded on the calling worker.

    The whole input is studied first, then fed in the blocks the stretcher asks for, never larger
    than it was told to expect; all output is drained after every block and after the last one until
    the stretcher reports that it has finished, so the output is factor times as long as the input.
*/
class KivRubberBandStretch
{
public:
    /** Most input frames per study or process call: small enough to check often for a stop. */
    static constexpr int maxBlockFrames = 16384;

    /** mode 0 is SOFT, 1 CRISP; offlinePitch is in semitones. */
    KivRubberBandStretch (double sampleRate, float factor, int mode, float offlinePitch,
                          bool preserveFormant);

    /** The stretcher's options for a mode (0 or 1) and the formant switch. */
    static RubberBand::RubberBandStretcher::Options optionsFor (int mode, bool preserveFormant);

    /** The pitch scale of an offset in semitones; exactly 1 for offsets below a thousandth. */
    static double pitchScaleFor (float semitones);

    /** Replaces both channels (of equal length) by their stretched form. Returns false, leaving
        the channels as they were, when shouldExit asked to stop.
    */
    bool process (juce::Array<float>& left, juce::Array<float>& right,
                  const KivShouldExit& shouldExit) const;

private:
    double sampleRate;
    double timeRatio;
    double pitchScale;
    RubberBand::RubberBandStretcher::Options options;
};
