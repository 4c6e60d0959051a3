/*
 * Renders one note of a pad offline by stepping a private voice one sample at a time into a stereo
 * buffer. The buffer grows in one-second chunks while the voice still sounds and is trimmed to the
 * samples actually produced.
 */
#include "engine/KivOfflinePadRender.h"

#include "engine/KivPerformanceBlock.h"
#include "engine/voice/KivVoice.h"
#include "model/KivPad.h"

#include <memory>

juce::AudioBuffer<float> KivOfflinePadRender::render (KivPad& pad, double sampleRate)
{
    const juce::ScopedNoDenormals noDenormals;

    float performance[KivPerformanceBlock::size] {};
    performance[KivPerformanceBlock::masterGainIndex] = masterGain;

    // The voice is released through deleteVoice rather than plain delete, even if rendering
    // throws.
    std::unique_ptr<KivVoice, decltype (&deleteVoice)> voice (new KivVoice (performance), &deleteVoice);
    voice->setSampleRate ((float) sampleRate);
    voice->queueNote (&pad, pad.midikey.load(), 127, false);
    voice->startPendingNote();

    // At 48000 Hz the cap is 480000 samples; a voice that falls silent earlier ends the loop
    // sooner.
    const int maximumSamples = (int) (maximumSeconds * sampleRate);
    // The buffer grows a second at a time, so a short pad never pays for ten seconds.
    const int chunk = juce::jmax (1, (int) sampleRate);
    juce::AudioBuffer<float> output (2, 0);
    int rendered = 0;

    while (rendered < maximumSamples && voice->isSounding())
    {
        // The buffer grows only when every allocated sample is filled, keeping what was written;
        // jmin stops it passing the cap.
        if (rendered == output.getNumSamples())
            output.setSize (2, juce::jmin (maximumSamples, rendered + chunk), true, true);

        float left = 0.0f, right = 0.0f;
        voice->renderSample (&left, &right);
        output.setSample (0, rendered, left);
        output.setSample (1, rendered, right);
        ++rendered;
    }

    // Trims the spare tail of the last chunk, keeping the rendered samples.
    output.setSize (2, rendered, true);
    return output;
}
