// Prints what one voice-frame (one voice rendering one output sample) costs: first for a single
// voice per stage, from a plain layer up to a layer with every stage in use, then for the "plain"
// and "full chain" pads with one voice and with 512 voices rendered sample by sample in turn, as
// the processor runs them. The budget: 512 voices at 48 kHz within 90% of one core is about 36 ns
// per voice-frame. Build in Release; the best of three runs is printed.
//
// Usage: VoiceRenderBench [text] runs only the rows whose name contains the text.
#include "engine/KivPerformanceBlock.h"
#include "engine/voice/KivVoice.h"
#include "model/KivPad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    constexpr float rate = 48000.0f;
    constexpr int singleVoiceSamples = 1000000;
    constexpr int manyVoices = 512;
    constexpr int manyVoiceSamples = 24000;
    constexpr int numPads = 64;
    constexpr int numSamples = 16;
    constexpr int blockSize = 256;
    constexpr int runs = 3;

    using SetUp = std::function<void (KivPad&)>;

    std::vector<std::unique_ptr<LoadedSample>> makeSamples()
    {
        std::vector<std::unique_ptr<LoadedSample>> samples;

        for (int s = 0; s < numSamples; ++s)
        {
            auto sample = std::make_unique<LoadedSample>();
            sample->sampleRate = 44100.0f;
            const float w = 0.011f + 0.002f * (float) s;

            for (int i = 0; i < 44100; ++i)
            {
                sample->left.add (0.5f * std::sin ((float) i * w));
                sample->right.add (0.5f * std::sin ((float) i * w * 0.55f));
            }

            samples.push_back (std::move (sample));
        }

        return samples;
    }

    // A pad as the parameter listeners leave it with every parameter at its default, playing a
    // looping sample.
    void setUpDefaultPad (KivPad& pad, LoadedSample& sample)
    {
        pad.velocitycurve = 0.5f;
        pad.samplerate = 1.0f;
        pad.bit = 1.0f;
        pad.compressorthreshold = 0.6f;
        pad.compressorattack = 0.2f;
        pad.compressorrelease = 0.5f;
        pad.compressorratio = 0.3f;
        pad.numMappings = 1;

        auto& mapping = pad.mappings[0];
        mapping.velocityintensity = 1.0f;
        mapping.delay = 0.0f;
        mapping.loadedSample = &sample;
        mapping.length = sample.getLength();
        mapping.sampleRate = (int) sample.sampleRate;
        mapping.loopenabled = 1.0f;
    }

    void setUpFullChain (KivPad& pad)
    {
        auto& m = pad.mappings[0];
        m.filtertype = 1;
        m.filtercutoff = 0.55f;
        m.filterresonance = 0.5f;

        for (int b = 0; b < 3; ++b)
        {
            auto& band = m.eqBands.getReference (b);
            band.setEnabled (true);
            band.setOn (true);
            band.setType (b == 0 ? EqSetting::lowShelf : (b == 1 ? EqSetting::bell : EqSetting::highShelf));
            band.setFrequency (150.0f * (float) (b * b * 8 + 1));
            band.setGain (b == 1 ? -4.0f : 3.0f);
        }

        m.ampattack = 0.1f; m.ampdecay = 0.5f; m.ampsustain = 0.6f; m.amprelease = 0.4f;
        m.env1attack = 0.2f; m.env1decay = 0.4f; m.env1sustain = 0.3f;
        m.env2attack = 0.05f; m.env2decay = 0.6f; m.env2sustain = 0.5f;
        m.lfowaveform = 1; m.lforate = 0.3f;

        auto slot = [&m] (int index, int source, int destination, float intensity)
        {
            m.matrixsource[index] = source;
            m.matrixdestination[index] = destination;
            m.matrixintensity[index] = intensity;
        };
        slot (0, 7, 4, 0.7f);    // envelope 1 opens the cutoff
        slot (1, 4, 2, 0.8f);    // the LFO pans
        slot (2, 8, 5, 0.6f);    // envelope 2 raises the resonance
        slot (3, 1, 1, 0.4f);    // velocity lowers the volume
        slot (4, 3, 3, 0.505f);  // the LFO bends the pitch a little
        slot (5, 12, 9, 0.55f);  // a constant speeds the LFO up

        pad.saturation = 0.4f;
        pad.compressorenabled = 1.0f;
        pad.compressorknee = 0.5f;
        pad.bitenabled = 1.0f;
        pad.bit = 0.5f;
    }

    // Renders `voices` voices (spread over the 64 pads, started a little apart so that they are
    // not in step) for `samples` samples and returns the best time per voice-frame over the runs.
    double measure (int voices, int samples, std::vector<std::unique_ptr<LoadedSample>>& sampleSet, const SetUp& setUp)
    {
        float performance[KivPerformanceBlock::size] {};
        performance[KivPerformanceBlock::masterGainIndex] = 1.0f;
        performance[KivPerformanceBlock::tempoIndex] = 120.0f;

        std::vector<std::unique_ptr<KivPad>> pads;
        for (int p = 0; p < std::min (voices, numPads); ++p)
        {
            pads.push_back (std::make_unique<KivPad>());
            setUpDefaultPad (*pads.back(), *sampleSet[(size_t) (p % numSamples)]);
            setUp (*pads.back());
        }

        std::vector<std::unique_ptr<KivVoice>> voiceSet;
        for (int v = 0; v < voices; ++v)
        {
            voiceSet.push_back (std::make_unique<KivVoice> (performance));
            auto& voice = *voiceSet.back();
            voice.setSampleRate (rate);
            voice.queueNote (pads[(size_t) (v % (int) pads.size())].get(), 60, 100 + v % 28, false);
            voice.startPendingNote();

            float left = 0.0f, right = 0.0f;
            for (int i = 0; i < (v * 37) % 4000; ++i)
                voice.renderSample (&left, &right);
        }

        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        volatile float sink = 0.0f;
        double best = 1.0e30;

        for (int run = 0; run < runs; ++run)
        {
            const auto start = std::chrono::steady_clock::now();

            for (int done = 0; done < samples; done += blockSize)
            {
                const int n = std::min (blockSize, samples - done);
                std::fill (left.begin(), left.end(), 0.0f);
                std::fill (right.begin(), right.end(), 0.0f);

                for (int i = 0; i < n; ++i)
                    for (auto& voice : voiceSet)
                        if (! voice->current.idle)
                            voice->renderSample (&left[(size_t) i], &right[(size_t) i]);

                sink = sink + left[0] + right[(size_t) n - 1];
            }

            const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
            best = std::min (best, elapsed.count() / ((double) samples * voices));
        }

        for (auto& voice : voiceSet)
            if (voice->current.idle)
                std::printf ("  (a voice went idle: the figure is too low)\n");

        return best;
    }

    struct Row
    {
        const char* name;
        int voices;
        SetUp setUp;
    };
}

int main (int argc, char** argv)
{
    // As on the audio thread, which runs with denormals switched off.
    juce::ScopedNoDenormals noDenormals;
    auto samples = makeSamples();
    const char* filter = argc > 1 ? argv[1] : "";

    const SetUp plain = [] (KivPad&) {};
    const SetUp fullChain = setUpFullChain;

    const Row rows[] {
        { "stage: pitched layer", 1, [] (KivPad& pad) { pad.pitch = 0.57f; } },
        { "stage: low-pass filter", 1, [] (KivPad& pad) { pad.mappings[0].filtertype = 1; pad.mappings[0].filtercutoff = 0.5f; } },
        { "stage: comb filter", 1, [] (KivPad& pad) { pad.mappings[0].filtertype = 4; pad.mappings[0].filtercutoff = 0.5f; } },
        { "stage: modulation matrix, two slots", 1, [] (KivPad& pad)
          {
              auto& m = pad.mappings[0];
              m.matrixsource[0] = 4; m.matrixdestination[0] = 3; m.matrixintensity[0] = 0.52f;
              m.matrixsource[1] = 7; m.matrixdestination[1] = 1; m.matrixintensity[1] = 0.3f;
          } },
        { "stage: three EQ bands", 1, [] (KivPad& pad)
          {
              for (int b = 0; b < 3; ++b)
              {
                  auto& band = pad.mappings[0].eqBands.getReference (b);
                  band.setEnabled (true);
                  band.setOn (true);
                  band.setFrequency (200.0f * (float) (b + 1));
                  band.setGain (4.0f);
              }
          } },
        { "stage: rate reduction and bit crusher", 1, [] (KivPad& pad)
          {
              pad.samplerateenabled = 1.0f; pad.samplerate = 0.3f; pad.bitenabled = 1.0f; pad.bit = 0.3f;
          } },
        { "stage: pad effects", 1, [] (KivPad& pad)
          {
              pad.hardclip = 0.4f; pad.saturation = 0.4f; pad.hiss = 0.3f; pad.compressorenabled = 1.0f;
          } },
        { "plain, 1 voice", 1, plain },
        { "plain, 512 voices", manyVoices, plain },
        { "full chain, 1 voice", 1, fullChain },
        { "full chain, 512 voices", manyVoices, fullChain },
    };

    for (const auto& row : rows)
    {
        if (std::strstr (row.name, filter) == nullptr)
            continue;

        const int renderSamples = row.voices == 1 ? singleVoiceSamples : manyVoiceSamples;
        std::printf ("%-40s %7.2f ns per voice-frame\n", row.name, measure (row.voices, renderSamples, samples, row.setUp));
        std::fflush (stdout);
    }

    return 0;
}
