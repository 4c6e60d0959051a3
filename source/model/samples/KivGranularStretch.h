#pragma once

#include "model/samples/KivSampleProcessing.h"

#include <juce_core/juce_core.h>

/** Stretches a stereo sample in time by overlap-adding grains (the "AK4I" stretch mode).

    Grains of G frames are taken from the input every (G - O) / factor frames and laid down every
    G - O frames, each cross-faded linearly over an overlap of O = 0.4 G frames with the one before,
    so the output is about factor times as long as the input. The grain that reaches the input's
    end is the last one: it is shortened to the input's end and not faded out, so the sample keeps
    its tail and a factor of 1 returns the input unchanged. The pitch is unchanged.
*/
class KivGranularStretch
{
public:
    /** grainSize is in frames at 44.1 kHz and is scaled to the sample rate. */
    KivGranularStretch (float factor, int grainSize, float sampleRate);

    /** Frames in one grain for an input of numFrames: at least 3, so that grains overlap by at
        least one frame, and at most the input's length, so that a sample shorter than a grain still
        yields one grain instead of nothing. Inputs of fewer than 3 frames are not stretched.
    */
    int grainLengthFor (int numFrames) const noexcept;

    /** Replaces both channels (of equal length) by their stretched form. Returns false, leaving
        the channels as they were, when shouldExit asked to stop.
    */
    bool process (juce::Array<float>& left, juce::Array<float>& right,
                  const KivShouldExit& shouldExit) const;

private:
    float factor;
    int scaledGrainLength;
};
