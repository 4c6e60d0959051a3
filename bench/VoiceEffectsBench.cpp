// Prints the cost per stereo sample of each per-voice DSP piece, so a change to one of them can be
// weighed against the budget of 16 voices x 64 groups on the audio thread. Build in Release.
#include "engine/dsp/KivAdsrEnvelope.h"
#include "engine/dsp/KivBitCrusher.h"
#include "engine/dsp/KivCombFilter.h"
#include "engine/dsp/KivFeedbackSaturation.h"
#include "engine/dsp/KivHardClipper.h"
#include "engine/dsp/KivHissShelf.h"
#include "engine/dsp/KivLfo.h"
#include "engine/dsp/KivVoiceCompressor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{
    // Two million samples per row is about 41.7 seconds of audio at 48 kHz (2,000,000 / 48,000),
    // long enough that the clock's resolution is small next to the total.
    constexpr int samples = 2000000;
    constexpr float rate = 48000.0f;

    // Every row runs the same generated input through its own `step`, so rows differ only by the
    // work in the lambda; the "input only" row shows the cost of generating and summing that
    // input.
    template <typename Step>
    void measure (const char* name, Step&& step)
    {
        // Adding every output into a volatile keeps the compiler from dropping the step as unused
        // work.
        volatile float sink = 0.0f;
        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; i < samples; ++i)
        {
            // The channels get different sine frequencies and levels, so left stays within ±0.6
            // and right within ±0.5; the input is recomputed each sample, so its cost is part of
            // every row.
            float left = 0.6f * std::sin (static_cast<float> (i) * 0.031f);
            float right = 0.5f * std::sin (static_cast<float> (i) * 0.017f);
            step (left, right);
            sink = sink + left + right;
        }

        // The printed figure is the whole time over the sample count; for example, 20 ms over two
        // million samples prints 10.00.
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        std::printf ("%-34s %7.2f ns per stereo sample\n", name, elapsed.count() / samples);
    }
}

int main()
{
    // As on the audio thread, which runs with denormals switched off.
    juce::ScopedNoDenormals noDenormals;

    measure ("input only", [] (float&, float&) {});

    KivBitCrusher crusher (12345);
    measure ("bit crusher, 8 bits", [&] (float& l, float& r) { crusher.applyLoFi (l, r, 8, 0.0f); });
    // This uses the same crusher and bit depth as the row before, with only the last argument
    // raised from 0 to 1, so the gap between the two rows is what that argument switches on.
    measure ("bit crusher, 8 bits, companding", [&] (float& l, float& r) { crusher.applyLoFi (l, r, 8, 1.0f); });

    KivCombFilter comb (rate);
    measure ("comb filter, full resonance", [&] (float& l, float& r) { comb.processSample (l, r, 0.6f, 1.0f); });

    // There is one clipper per channel, since processSample takes and returns a single value.
    KivHardClipper clipLeft, clipRight;
    measure ("hard clipper, full drive", [&] (float& l, float& r) { l = clipLeft.processSample (l, 1.0f); r = clipRight.processSample (r, 1.0f); });

    KivFeedbackSaturation saturation;
    measure ("saturation, 0.3", [&] (float& l, float& r) { saturation.processSample (l, r, 0.3f); });
    // This reuses the saturation object of the row above, so it starts from whatever that row
    // left.
    measure ("saturation, full", [&] (float& l, float& r) { saturation.processSample (l, r, 1.0f); });

    KivHissShelf hiss;
    hiss.setSampleRate (rate);
    measure ("hiss shelf", [&] (float& l, float& r) { hiss.processSample (l, r, 0.5f); });

    KivVoiceCompressor compressor;
    compressor.setSampleRate (rate);
    // The compressor and envelope are started once before their rows, so that setup is outside the
    // timed loop.
    compressor.startNote (0.4f, 0.2f, 0.3f, 0.7f, 0.5f);
    measure ("compressor", [&] (float& l, float& r) { compressor.processSample (l, r); });

    KivAdsrEnvelope envelope;
    envelope.setSampleRate (rate);
    envelope.start (0.3f, 0.4f, 0.2f, 0.5f, 0.6f, 0.5f);
    // Only the left channel is scaled by the value, leaving the right as it came in.
    measure ("envelope", [&] (float& l, float&) { l *= envelope.nextValue (true); });

    KivLfo lfo (1);
    lfo.setSampleRate (rate);
    measure ("lfo, sine with fade-in", [&] (float& l, float&) { l *= lfo.nextValue (KivLfo::sine, 3.0f, 0.5f); });
    return 0;
}
