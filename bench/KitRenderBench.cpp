// Renders a dense drum pattern through the whole processor, offline, and prints what one
// instance costs: CPU time, real-time factor, nanoseconds per voice and frame, peak voices, block
// times and a fingerprint of the output (equal fingerprints across builds mean equal sound).
//
// The kit is written by the program: 16 pads on notes 36..51, each with 4 velocity layers of
// 1.5 s stereo 48 kHz material, each pad in a voice group of its own with 16 voices. The pattern
// plays 64 hits per second for 120 s. Two rows: default pads, and the full chain (filter, EQ
// bands, envelopes, LFO, modulation slots, saturation, compressor, bit reduction).

#include "BenchFiles.h"

#include "engine/Engine.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"

#include <algorithm>
#include <numeric>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;
    constexpr int numPads = 16;
    constexpr int layers = 4;
    constexpr double seconds = 120.0;
    constexpr int hitsPerSecond = 64;

    // Writes one 1.5 s stereo layer: a sine at 60 + 40 × pad Hz plus noise, both under a decay of
    // exp(-(4 + pad) t), scaled by 0.4 + 0.15 × layer. For example, pad 3, layer 2 is a 180 Hz
    // tone decaying at rate 7 per second with a gain of 0.7. The right channel is the left at 0.9.
    juce::File writeLayer (const juce::File& folder, int pad, int layer)
    {
        const auto file = folder.getChildFile ("pad" + juce::String (pad) + "_" + juce::String (layer) + ".wav");
        const int frames = (int) (1.5 * rate);
        juce::AudioBuffer<float> audio (2, frames);
        // The seed depends only on pad and layer, so every run writes the same files, and equal
        // fingerprints can be compared.
        juce::Random random (pad * 10 + layer);

        for (int i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            const double decay = std::exp (-t * (4.0 + pad));
            const double tone = std::sin (2.0 * juce::MathConstants<double>::pi * (60.0 + 40.0 * pad) * t);
            const float v = (float) (decay * (0.5 * tone + 0.3 * (random.nextFloat() * 2.0f - 1.0f)) * (0.4 + 0.15 * layer));
            audio.setSample (0, i, v);
            audio.setSample (1, i, v * 0.9f);
        }

        return BenchFiles::writeWav (file, audio, rate);
    }

    // Takes a real-world value and converts it to the host's 0..1 range before setting it. An
    // unknown id is printed and skipped, so the run continues with that setting left at its
    // default.
    void set (KivCore& core, const juce::String& id, float realValue)
    {
        if (auto* p = core.getParams().getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        else
            std::printf ("no parameter %s\n", id.toRawUTF8());
    }

    // Zero-pads to two digits, so pad 7, layer 3 gives the suffix "0703".
    juce::String two (int n) { return juce::String (n).paddedLeft ('0', 2); }

    void buildKit (KivCore& core, const juce::File& folder, bool fullChain)
    {
        auto& sampler = core.getSampler();

        for (int p = 0; p < numPads; ++p)
        {
            // Adds three mappings to each pad; the loop below then addresses mappings 0 to 3 of
            // every pad through getMapping and the "map" parameter ids.
            for (int l = 1; l < layers; ++l)
                sampler.addMapping (p);

            set (core, "voicegrouppad" + two (p), (float) p);
            set (core, "voicesvoicegroupparam" + two (p), 15.0f);

            for (int l = 0; l < layers; ++l)
            {
                const auto m = two (p) + two (l);
                // Layer l covers velocities l × 32 to l × 32 + 31, so layer 2 takes 64..95 and
                // layer 3 takes 96..127.
                set (core, "velocitystartmap" + m, (float) (l * 32));
                set (core, "velocityendmap" + m, (float) (l * 32 + 31));
                core.getParams().setSamplePath (p, l, writeLayer (folder, p, l).getFullPathName(), false, false, false, false);

                // Plain pads still get all four layers and velocity splits; only the processing
                // settings below are skipped.
                if (! fullChain)
                    continue;

                set (core, "filtertypemap" + m, 1.0f);
                set (core, "filtercutoffmap" + m, 0.6f);
                set (core, "filterresonancemap" + m, 0.4f);
                set (core, "highpasscutoffmap" + m, 0.1f);
                set (core, "lfowaveformmap" + m, 1.0f);
                set (core, "matrix0sourcemap" + m, 1.0f);
                set (core, "matrix0destinationmap" + m, 1.0f);
                set (core, "matrix0intensitymap" + m, 0.3f);
                set (core, "matrix1sourcemap" + m, 2.0f);
                set (core, "matrix1destinationmap" + m, 2.0f);
                set (core, "matrix1intensitymap" + m, 0.3f);
                set (core, "ampattackmap" + m, 0.05f);
                set (core, "ampreleasemap" + m, 0.2f);

                auto& bands = sampler.getMapping (p, l).eqBands;
                // jmin keeps the loop within the bands the mapping has. Up to three are turned on
                // at 200, 400 and 600 Hz with +3 dB.
                for (int b = 0; b < juce::jmin (3, bands.size()); ++b)
                {
                    auto& band = bands.getReference (b);
                    band.setEnabled (true);
                    band.setOn (true);
                    band.setFrequency (200.0f * (float) (b + 1));
                    band.setGain (3.0f);
                }
            }

            // Saturation, compressor and bit reduction are set once per pad, not once per layer.
            if (fullChain)
            {
                const auto pad = "pad" + two (p);
                set (core, "saturation" + pad, 0.3f);
                set (core, "compressorenabled" + pad, 1.0f);
                set (core, "bitenabled" + pad, 1.0f);
            }
        }

        // Wait for the worker threads to decode every layer.
        for (int p = 0; p < numPads; ++p)
            for (int l = 0; l < layers; ++l)
                while (sampler.getMapping (p, l).loadedSample.load() == nullptr)
                    juce::Thread::sleep (2);
    }

    void run (const char* label, bool fullChain)
    {
        // The temporary file name is used as a directory for the layers and removed at the end of
        // the run.
        const auto folder = juce::File::createTempFile ("kitbench");
        folder.createDirectory();

        KivCore core;
        buildKit (core, folder, fullChain);
        core.setNonRealtime (true);
        core.setRateAndBufferSizeDetails (rate, blockSize);
        core.prepareToPlay (rate, blockSize);

        // 120 s × 48000 / 128 gives 45000 blocks.
        const int totalBlocks = (int) (seconds * rate / blockSize);
        // 48000 / 64 gives 750 samples between hits. That is more than one block, so a block holds
        // at most one note-on.
        const double samplesPerHit = rate / hitsPerSecond;
        juce::Random random (42);
        double nextHit = 0.0;
        long long hitCount = 0;

        // Four channels, cleared before every block so no previous output is fed back as input.
        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::MidiBuffer midi;
        std::vector<double> blockNs;
        blockNs.reserve ((size_t) totalBlocks);
        double voiceFrames = 0.0;
        int peakVoices = 0;
        juce::uint64 fingerprint = 1469598103934665603ull;

        const auto cpuStart = std::clock();
        const auto wallStart = std::chrono::steady_clock::now();

        for (int block = 0; block < totalBlocks; ++block)
        {
            const double blockStart = (double) block * blockSize;
            midi.clear();

            // Schedules each hit falling inside this block at its offset within it. For example,
            // block 5 starts at 640, so the hit at 750 lands at offset 110.
            while (nextHit < blockStart + blockSize)
            {
                // Stepping by 7, which shares no factor with 16, visits all 16 notes in every 16
                // hits: 36, 43, 50, 41 and so on.
                const int note = 36 + (int) (hitCount * 7 % numPads);
                // Velocities 1..126 reach all four velocity layers.
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (126))),
                               (int) (nextHit - blockStart));
                nextHit += samplesPerHit;
                ++hitCount;
            }

            buffer.clear();
            // Only processBlock is timed; building the MIDI and hashing the output are left out of
            // the block times.
            const auto t0 = std::chrono::steady_clock::now();
            core.processBlock (buffer, midi);
            blockNs.push_back (std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - t0).count());

            // The voice count is read after the block, and it is charged to all of that block's
            // frames.
            const int voices = core.getEngine().activeVoices.size();
            peakVoices = std::max (peakVoices, voices);
            voiceFrames += (double) voices * blockSize;

            // FNV-1a over every 7th left sample, rounded at 1e-6, so differences below about a
            // millionth don't change the fingerprint.
            for (int i = 0; i < blockSize; i += 7)
            {
                fingerprint ^= (juce::uint64) (juce::int64) std::lround (buffer.getSample (0, i) * 1.0e6);
                fingerprint *= 1099511628211ull;
            }
        }

        const double cpuSeconds = (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
        std::sort (blockNs.begin(), blockNs.end());
        // The index is q × (n − 1), truncated, and the result is in microseconds. With 45000
        // blocks, p99 reads sorted entry 44549.
        auto percentile = [&] (double q) { return blockNs[(size_t) (q * (double) (blockNs.size() - 1))] / 1000.0; };
        const double renderNs = std::accumulate (blockNs.begin(), blockNs.end(), 0.0);
        // The floor of 1 avoids a division by zero if no voice ever played.
        const double nsPerVoiceFrame = renderNs / std::max (1.0, voiceFrames);

        // The share of a core for 512 voices is ns per voice-frame × 512 × 48000 frames per second
        // × 1e-9. For example, 20 ns gives 49%.
        std::printf ("%-11s cpu %.2f s  real-time factor %.1fx  %.2f ns/voice-frame  peak voices %d  "
                     "block p50 %.1f us p99 %.1f us p99.9 %.1f us  512 voices = %.0f%% of a core  fingerprint %016llx\n",
                     label, cpuSeconds, seconds / wallSeconds, nsPerVoiceFrame, peakVoices,
                     percentile (0.5), percentile (0.99), percentile (0.999),
                     100.0 * nsPerVoiceFrame * 512.0 * rate * 1.0e-9, (unsigned long long) fingerprint);

        folder.deleteRecursively();
    }
}

// Runs the rows one after the other, each with its own core and kit folder.
int main()
{
    // Keeps JUCE initialised for as long as both runs last.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    run ("plain pads", false);
    run ("full chain", true);
    return 0;
}
