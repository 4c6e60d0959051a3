// Prints the cost per sample of one voice rendering a looping pad, from a plain layer up to a
// layer with every stage in use, so speed work on the voice can be weighed against the budget
// of 16 voices x 64 groups. Build in Release.
#include "engine/KivPerformanceBlock.h"
#include "engine/KivVoice.h"
#include "model/KivPad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
    constexpr int samples = 1000000;
    constexpr float rate = 48000.0f;

    LoadedSample makeSample()
    {
        LoadedSample sample;
        sample.sampleRate = 44100.0f;
        for (int i = 0; i < 44100; ++i)
        {
            sample.left.add (0.5f * std::sin ((float) i * 0.031f));
            sample.right.add (0.5f * std::sin ((float) i * 0.017f));
        }
        return sample;
    }

    void measure (const char* name, LoadedSample& sample, const std::function<void (KivPad&)>& setUp)
    {
        float performance[KivPerformanceBlock::size] {};
        performance[KivPerformanceBlock::masterGainIndex] = 1.0f;

        KivPad pad;
        auto& mapping = pad.mappings[0];
        mapping.loadedSample = &sample;
        mapping.length = sample.getLength();
        mapping.sampleRate = (int) sample.sampleRate;
        mapping.loopenabled = 1.0f;
        setUp (pad);

        KivVoice voice (performance);
        voice.setSampleRate (rate);
        voice.queueNote (&pad, 60, 127, false);
        voice.startPendingNote();

        volatile float sink = 0.0f;
        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; i < samples; ++i)
        {
            float left = 0.0f, right = 0.0f;
            voice.renderSample (&left, &right);
            sink = sink + left + right;
        }

        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        std::printf ("%-40s %7.2f ns per sample\n", name, elapsed.count() / samples);
    }
}

int main()
{
    // As on the audio thread, which runs with denormals switched off.
    juce::ScopedNoDenormals noDenormals;
    auto sample = makeSample();

    measure ("plain layer", sample, [] (KivPad&) {});
    measure ("pitched layer", sample, [] (KivPad& pad) { pad.pitch = 0.57f; });
    measure ("low-pass filter", sample, [] (KivPad& pad) { pad.mappings[0].filtertype = 1; pad.mappings[0].filtercutoff = 0.5f; });
    measure ("comb filter", sample, [] (KivPad& pad) { pad.mappings[0].filtertype = 4; pad.mappings[0].filtercutoff = 0.5f; });
    measure ("modulation matrix, two slots", sample, [] (KivPad& pad)
    {
        auto& m = pad.mappings[0];
        m.matrixsource[0] = 4; m.matrixdestination[0] = 3; m.matrixintensity[0] = 0.52f;
        m.matrixsource[1] = 7; m.matrixdestination[1] = 1; m.matrixintensity[1] = 0.3f;
    });
    measure ("three EQ bands", sample, [] (KivPad& pad)
    {
        for (int b = 0; b < 3; ++b)
        {
            auto& band = pad.mappings[0].eqBands.getReference (b);
            band.setEnabled (true);
            band.setOn (true);
            band.setFrequency (200.0f * (float) (b + 1));
            band.setGain (4.0f);
        }
    });
    measure ("rate reduction and bit crusher", sample, [] (KivPad& pad)
    {
        pad.samplerateenabled = 1.0f; pad.samplerate = 0.3f; pad.bitenabled = 1.0f; pad.bit = 0.3f;
    });
    measure ("pad effects", sample, [] (KivPad& pad)
    {
        pad.hardclip = 0.4f; pad.saturation = 0.4f; pad.hiss = 0.3f; pad.compressorenabled = 1.0f;
    });
    return 0;
}
