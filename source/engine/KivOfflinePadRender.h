#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class KivPad;

// Renders one note of a pad into a stereo buffer, the way the pad view exports a pad as a WAV
// file: a private voice with its own performance block (all values 0 but a master gain of 0.75)
// plays the pad's note at velocity 127 with the key held, for as long as the voice sounds and at
// most ten seconds.
//
// Runs on the calling thread (the message thread for the editor) with denormals off, like the
// processor's audio thread. It shares the pad with the audio thread exactly as a voice does, so
// it writes the pad's play-back display fields as a voice start would. Unlike the audio thread's
// voices, whose samples are freed only after the block that may read them, it is not waited for:
// the caller holds the sampler's lock, under which loads replace a mapping's sample.
class KivOfflinePadRender
{
public:
    static constexpr float masterGain = 0.75f;
    static constexpr int maximumSeconds = 10;

    static juce::AudioBuffer<float> render (KivPad& pad, double sampleRate);

    /** As the engine plays the pad now: the live block's performance values, master gain and
        tempo are copied (each slot read whole); pitch bend and song position stay at rest. */
    static juce::AudioBuffer<float> render (KivPad& pad, double sampleRate, const float* livePerformance);

private:
    static juce::AudioBuffer<float> renderWith (KivPad& pad, double sampleRate, const float* performance);
};
