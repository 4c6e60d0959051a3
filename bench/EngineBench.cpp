// Prints, in one run, what the engine costs inside the whole processor, at 48 kHz in blocks of
// 128 samples (a period of 2.667 ms):
//
//   floor        a bare stereo voice loop (five-point Lagrange at a fixed pitch, a gain, summed into
//                the block), voice by voice over each block, built with the same flags: the ratio of
//                a row to this one stays meaningful on a loaded machine
//   kit plain    the kit pattern (16 pads of 4 velocity layers, 64 hits per second) with default pads
//   kit full     the same with filter, high-pass, EQ bands, envelopes, LFO, matrix slots,
//                saturation, compressor and bit reduction
//   full N       N full-chain voices sounding at once (64 pads, each in a voice group of its own,
//                on a looping sample with the key held), N = 64, 256, 512, 1024
//   idle         a 64-pad kit, loaded, with no note playing
//   construction createPluginFilter, and a state restore of a full 64-pad kit until every sample
//                has loaded; and the resident memory the first instance adds to the process (run
//                the row alone, "EngineBench construction": after the rendering rows the
//                allocator hands the instance memory it already holds)
//
// For each rendering row: ns per voice-frame, real-time factor, block time p50/p99/p99.9/max as a
// share of the period, the first block after the rate is set, and a fingerprint of the output
// (equal fingerprints across builds mean equal sound). Wall-clock figures on a shared machine are
// noisy; compare rows of one run, or count instructions with callgrind.
//
// Usage: EngineBench [text] runs only the rows whose name contains the text; EngineBench --short
// [text] renders a tenth as long (for callgrind).

#include "BenchFiles.h"

#include "engine/Engine.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"

#include <algorithm>
#include <chrono>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace juce
{
    // JUCE's own step of its message loop (this build has no modal loops to run it for us).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;
    constexpr double periodNs = blockSize / rate * 1.0e9;

    double lengthScale = 1.0;
    std::string rowFilter;

    bool wanted (const char* name) { return rowFilter.empty() || std::strstr (name, rowFilter.c_str()) != nullptr; }

    double nsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::nano> (Clock::now() - start).count();
    }

    juce::String two (int n) { return juce::String (n).paddedLeft ('0', 2); }

    //==============================================================================
    // 1.5 s of a decaying tone with noise, stereo, 48 kHz; `seed` varies it per pad and layer.
    juce::AudioBuffer<float> layerAudio (int pad, int layer)
    {
        const int frames = (int) (1.5 * rate);
        juce::AudioBuffer<float> audio (2, frames);
        juce::Random random (pad * 10 + layer);

        for (int i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            const double decay = std::exp (-t * (4.0 + pad % 16));
            const double tone = std::sin (2.0 * juce::MathConstants<double>::pi * (60.0 + 40.0 * (pad % 16)) * t);
            const float v = (float) (decay * (0.5 * tone + 0.3 * (random.nextFloat() * 2.0f - 1.0f)) * (0.4 + 0.15 * layer));
            audio.setSample (0, i, v);
            audio.setSample (1, i, v * 0.9f);
        }

        return audio;
    }

    juce::File writeLayer (const juce::File& folder, int pad, int layer)
    {
        const auto file = folder.getChildFile ("pad" + juce::String (pad) + "_" + juce::String (layer) + ".wav");
        const auto audio = layerAudio (pad, layer);
        return BenchFiles::writeWav (file, audio, rate);
    }

    void set (KivCore& core, const juce::String& id, float realValue)
    {
        if (auto* p = core.getParams().getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        else
            std::printf ("no parameter %s\n", id.toRawUTF8());
    }

    void setFullChain (KivCore& core, int p, int l)
    {
        const auto m = two (p) + two (l);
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

        auto& bands = core.getSampler().getMapping (p, l).eqBands;
        for (int b = 0; b < juce::jmin (3, bands.size()); ++b)
        {
            auto& band = bands.getReference (b);
            band.setEnabled (true);
            band.setOn (true);
            band.setFrequency (200.0f * (float) (b + 1));
            band.setGain (3.0f);
        }
    }

    void setFullChainPad (KivCore& core, int p)
    {
        const auto pad = "pad" + two (p);
        set (core, "saturation" + pad, 0.3f);
        set (core, "compressorenabled" + pad, 1.0f);
        set (core, "bitenabled" + pad, 1.0f);
    }

    void waitForSamples (KivCore& core, int pads, int layers)
    {
        auto& sampler = core.getSampler();

        for (int p = 0; p < pads; ++p)
            for (int l = 0; l < layers; ++l)
                while (sampler.getMapping (p, l).loadedSample.load() == nullptr)
                    juce::Thread::sleep (2);
    }

    // The kit pattern's kit: 16 pads of 4 velocity layers, each pad in a voice group of its own.
    void buildPatternKit (KivCore& core, const juce::File& folder, bool fullChain)
    {
        constexpr int pads = 16, layers = 4;
        auto& sampler = core.getSampler();

        for (int p = 0; p < pads; ++p)
        {
            for (int l = 1; l < layers; ++l)
                sampler.addMapping (p);

            set (core, "voicegrouppad" + two (p), (float) p);
            set (core, "voicesvoicegroupparam" + two (p), 15.0f);

            for (int l = 0; l < layers; ++l)
            {
                const auto m = two (p) + two (l);
                set (core, "velocitystartmap" + m, (float) (l * 32));
                set (core, "velocityendmap" + m, (float) (l * 32 + 31));
                core.getParams().setSamplePath (p, l, writeLayer (folder, p, l).getFullPathName(), false, false, false, false);

                if (fullChain)
                    setFullChain (core, p, l);
            }

            if (fullChain)
                setFullChainPad (core, p);
        }

        waitForSamples (core, pads, layers);
    }

    // 64 pads on notes 36..99, one looping layer each, each pad in a voice group of its own.
    void buildSustainKit (KivCore& core, const juce::File& folder, bool fullChain)
    {
        for (int p = 0; p < 64; ++p)
        {
            const auto m = two (p) + "00";
            set (core, "voicegrouppad" + two (p), (float) p);
            set (core, "voicesvoicegroupparam" + two (p), 15.0f);
            set (core, "loopenabledmap" + m, 1.0f);
            core.getParams().setSamplePath (p, 0, writeLayer (folder, p, p % 4).getFullPathName(), false, false, false, false);

            if (fullChain)
            {
                setFullChain (core, p, 0);
                setFullChainPad (core, p);
            }
        }

        waitForSamples (core, 64, 1);
    }

    //==============================================================================
    struct Figures
    {
        std::vector<double> blockNs;
        // Per block: its time over its voice-frames (blocks with voices only); the median of these
        // stays put when the machine is busy and some blocks are descheduled.
        std::vector<double> blockNsPerVoiceFrame;
        double voiceFrames = 0.0;
        double firstBlockNs = 0.0;
        double audioSeconds = 0.0;
        double wallSeconds = 0.0;
        juce::uint64 fingerprint = 1469598103934665603ull;
        // Every output sample's bits, both channels: equal across builds only when the sound is
        // the same bit for bit (the fingerprint above forgives differences below 1e-6).
        juce::uint64 bits = 1469598103934665603ull;
    };

    void printRow (const char* label, Figures& f)
    {
        auto sorted = f.blockNs;
        std::sort (sorted.begin(), sorted.end());
        auto share = [&] (double q) { return 100.0 * sorted[(size_t) (q * (double) (sorted.size() - 1))] / periodNs; };
        const double renderNs = std::accumulate (sorted.begin(), sorted.end(), 0.0);
        const double perVoiceFrame = f.voiceFrames > 0.0 ? renderNs / f.voiceFrames : 0.0;
        auto perFrame = f.blockNsPerVoiceFrame;
        std::sort (perFrame.begin(), perFrame.end());
        const double medianPerVoiceFrame = perFrame.empty() ? 0.0 : perFrame[perFrame.size() / 2];

        std::printf ("%-14s %8.2f ns/voice-frame (median block %6.2f)  RT x%7.1f  block p50 %6.2f%% p99 %6.2f%% p99.9 %6.2f%% max %7.2f%%"
                     "  first block %8.3f ms (%5.1fx p50)  fingerprint %016llx bits %016llx  %.0f voice-frames\n",
                     label, perVoiceFrame, medianPerVoiceFrame, f.audioSeconds / std::max (1.0e-9, f.wallSeconds),
                     share (0.5), share (0.99), share (0.999), share (1.0),
                     f.firstBlockNs * 1.0e-6, f.firstBlockNs / std::max (1.0, sorted[sorted.size() / 2]),
                     (unsigned long long) f.fingerprint, (unsigned long long) f.bits, f.voiceFrames);
        std::fflush (stdout);
    }

    // Prepares the processor at the bench rate and times its first block (which follows the rate).
    double prepareAndTimeFirstBlock (KivCore& core, juce::AudioBuffer<float>& buffer)
    {
        core.setRateAndBufferSizeDetails (rate, blockSize);
        core.prepareToPlay (rate, blockSize);
        juce::MidiBuffer none;
        buffer.clear();
        const auto t0 = Clock::now();
        core.processBlock (buffer, none);
        return nsSince (t0);
    }

    void addBlock (Figures& f, double ns, int voices)
    {
        f.blockNs.push_back (ns);
        f.voiceFrames += (double) voices * blockSize;
        if (voices > 0)
            f.blockNsPerVoiceFrame.push_back (ns / ((double) voices * blockSize));
    }

    void fold (Figures& f, const juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < blockSize; i += 7)
        {
            f.fingerprint ^= (juce::uint64) (juce::int64) std::lround (buffer.getSample (0, i) * 1.0e6);
            f.fingerprint *= 1099511628211ull;
        }

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = buffer.getSample (channel, i);
                juce::uint32 word;
                std::memcpy (&word, &sample, sizeof (word));
                f.bits ^= word;
                f.bits *= 1099511628211ull;
            }
        }
    }

    void runPattern (const char* label, bool fullChain)
    {
        if (! wanted (label))
            return;

        const auto folder = juce::File::createTempFile ("enginebench");
        folder.createDirectory();

        KivCore core;
        buildPatternKit (core, folder, fullChain);
        core.setNonRealtime (true);

        juce::AudioBuffer<float> buffer (4, blockSize);
        Figures f;
        f.firstBlockNs = prepareAndTimeFirstBlock (core, buffer);

        const double seconds = 30.0 * lengthScale;
        const int totalBlocks = (int) (seconds * rate / blockSize);
        const double samplesPerHit = rate / 64.0;
        juce::Random random (42);
        double nextHit = 0.0;
        long long hitCount = 0;
        juce::MidiBuffer midi;
        f.blockNs.reserve ((size_t) totalBlocks);
        const auto wallStart = Clock::now();

        for (int block = 0; block < totalBlocks; ++block)
        {
            const double blockStart = (double) block * blockSize;
            midi.clear();

            while (nextHit < blockStart + blockSize)
            {
                const int note = 36 + (int) (hitCount * 7 % 16);
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (126))),
                               (int) (nextHit - blockStart));
                nextHit += samplesPerHit;
                ++hitCount;
            }

            buffer.clear();
            const auto t0 = Clock::now();
            core.processBlock (buffer, midi);
            addBlock (f, nsSince (t0), core.getEngine().activeVoices.size());
            fold (f, buffer);
        }

        f.wallSeconds = nsSince (wallStart) * 1.0e-9;
        f.audioSeconds = seconds;
        printRow (label, f);
        folder.deleteRecursively();
    }

    void runSustained (KivCore& core, int voices)
    {
        char label[32];
        std::snprintf (label, sizeof (label), "full %d", voices);

        if (! wanted (label))
            return;

        // Release whatever the previous row left sounding, and let the releases end.
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (4, blockSize);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), 0);
        for (int b = 0; b < 2000 && (b == 0 || core.getEngine().activeVoices.size() > 0); ++b)
        {
            core.processBlock (buffer, midi);
            midi.clear();
        }

        // voices / 64 notes per pad, spread over the first blocks so the voices are not in step.
        const int perPad = voices / 64;
        const int startBlocks = 32;
        int started = 0;

        for (int b = 0; b < startBlocks; ++b)
        {
            midi.clear();
            for (int h = 0; h < perPad * 64; ++h)
                if (h % startBlocks == b)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + h % 64, (juce::uint8) 100), (h * 13) % blockSize), ++started;

            buffer.clear();
            core.processBlock (buffer, midi);
        }

        Figures f;
        const int totalBlocks = (int) ((voices >= 1024 ? 400 : 1200) * lengthScale);
        f.blockNs.reserve ((size_t) totalBlocks);
        midi.clear();
        const auto wallStart = Clock::now();

        for (int block = 0; block < totalBlocks; ++block)
        {
            buffer.clear();
            const auto t0 = Clock::now();
            core.processBlock (buffer, midi);
            addBlock (f, nsSince (t0), core.getEngine().activeVoices.size());
            fold (f, buffer);
        }

        f.wallSeconds = nsSince (wallStart) * 1.0e-9;
        f.audioSeconds = totalBlocks * blockSize / rate;

        if (core.getEngine().activeVoices.size() != voices)
            std::printf ("  (%d voices sounding, not %d)\n", core.getEngine().activeVoices.size(), voices);

        printRow (label, f);
    }

    void runSustainedRows()
    {
        if (! (wanted ("full 64") || wanted ("full 256") || wanted ("full 512") || wanted ("full 1024") || wanted ("idle")))
            return;

        const auto folder = juce::File::createTempFile ("enginebench");
        folder.createDirectory();

        {
            KivCore core;
            buildSustainKit (core, folder, false);
            core.setNonRealtime (true);
            juce::AudioBuffer<float> buffer (4, blockSize);
            const double first = prepareAndTimeFirstBlock (core, buffer);

            if (wanted ("idle"))
            {
                juce::MidiBuffer none;
                const int blocks = (int) (20000 * lengthScale);
                const auto t0 = Clock::now();
                for (int b = 0; b < blocks; ++b)
                    core.processBlock (buffer, none);
                const double perBlock = nsSince (t0) / blocks;
                std::printf ("%-14s %8.2f us per block = %.3f%% of a core  first block %.3f ms (64 pads loaded, no note)\n",
                             "idle", perBlock * 1.0e-3, 100.0 * perBlock / periodNs, first * 1.0e-6);
            }
        }

        if (wanted ("full 64") || wanted ("full 256") || wanted ("full 512") || wanted ("full 1024"))
        {
            KivCore core;
            buildSustainKit (core, folder, true);
            core.setNonRealtime (true);
            juce::AudioBuffer<float> buffer (4, blockSize);
            prepareAndTimeFirstBlock (core, buffer);

            for (int voices : { 64, 256, 512, 1024 })
                runSustained (core, voices);
        }

        folder.deleteRecursively();
    }

    //==============================================================================
    // The floor: a bare stereo voice with the resampler's five-point Lagrange interpolation at a
    // fixed pitch and a gain, rendered voice by voice over each block, as many voices as the kit
    // pattern's peak, each on a sample of its own.
    struct FloorVoice
    {
        const float* left;
        const float* right;
        int length;
        double position;
        float step;
        float gain;
    };

    inline float lagrange5 (const float* y, float x) noexcept
    {
        // Nodes at -2..2 (y[0]..y[4]); x in [0, 1) lies between y[2] and y[3].
        const float xp2 = x + 2.0f, xp1 = x + 1.0f, xm1 = x - 1.0f, xm2 = x - 2.0f;
        const float c0 = xp1 * x * xm1 * xm2 * (1.0f / 24.0f);
        const float c1 = -xp2 * x * xm1 * xm2 * (1.0f / 6.0f);
        const float c2 = xp2 * xp1 * xm1 * xm2 * 0.25f;
        const float c3 = -xp2 * xp1 * x * xm2 * (1.0f / 6.0f);
        const float c4 = xp2 * xp1 * x * xm1 * (1.0f / 24.0f);
        return c0 * y[0] + c1 * y[1] + c2 * y[2] + c3 * y[3] + c4 * y[4];
    }

    __attribute__ ((noinline)) void renderFloorVoice (FloorVoice& v, float* outLeft, float* outRight, int n) noexcept
    {
        double position = v.position;

        for (int i = 0; i < n; ++i)
        {
            const int index = (int) position;
            if (index + 5 >= v.length)
                position = 0.0;

            const int at = (int) position;
            const float frac = (float) (position - at);
            outLeft[i] += v.gain * lagrange5 (v.left + at, frac);
            outRight[i] += v.gain * lagrange5 (v.right + at, frac);
            position += v.step;
        }

        v.position = position;
    }

    void runFloor()
    {
        if (! wanted ("floor"))
            return;

        constexpr int voices = 96;
        std::vector<juce::AudioBuffer<float>> samples;
        for (int s = 0; s < 64; ++s)
            samples.push_back (layerAudio (s % 16, s / 16));

        std::vector<FloorVoice> set;
        for (int v = 0; v < voices; ++v)
        {
            auto& s = samples[(size_t) (v % 64)];
            set.push_back ({ s.getReadPointer (0), s.getReadPointer (1), s.getNumSamples(), (double) (v * 997 % 20000),
                             0.7f + 0.013f * (float) v, 0.5f });
        }

        juce::AudioBuffer<float> out (2, blockSize);
        Figures f;
        const int totalBlocks = (int) (10000 * lengthScale);
        f.blockNs.reserve ((size_t) totalBlocks);
        const auto wallStart = Clock::now();

        for (int b = 0; b < totalBlocks; ++b)
        {
            out.clear();
            const auto t0 = Clock::now();
            for (auto& v : set)
                renderFloorVoice (v, out.getWritePointer (0), out.getWritePointer (1), blockSize);
            addBlock (f, nsSince (t0), voices);
            fold (f, out);
        }

        f.wallSeconds = nsSince (wallStart) * 1.0e-9;
        f.audioSeconds = totalBlocks * blockSize / rate;
        printRow ("floor (96)", f);
    }

    //==============================================================================
    // The process's resident set (the second figure of /proc/self/statm, in pages), in MB.
    double residentMegabytes()
    {
        const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
        return fields.size() > 1 ? fields[1].getDoubleValue() * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0) : 0.0;
    }

    //==============================================================================
    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    void runConstruction()
    {
        if (! wanted ("construction"))
            return;

        std::vector<double> construction, destruction;
        // The whole process's resident memory before the first instance and with it: what one
        // instance's construction touches (later runs reuse memory the allocator kept).
        const double residentBefore = residentMegabytes();
        double residentWithInstance = 0.0;

        for (int run = 0; run < 5; ++run)
        {
            const auto t0 = Clock::now();
            std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
            construction.push_back (nsSince (t0) * 1.0e-6);

            if (run == 0)
                residentWithInstance = residentMegabytes();
            const auto t1 = Clock::now();
            processor.reset();
            destruction.push_back (nsSince (t1) * 1.0e-6);
        }

        std::printf ("%-14s median %.1f ms (min %.1f, max %.1f; 5 runs); destruction median %.1f ms\n", "construction",
                     median (construction), *std::min_element (construction.begin(), construction.end()),
                     *std::max_element (construction.begin(), construction.end()), median (destruction));
        std::printf ("%-14s after the first construction %.1f MB (%.1f MB before it: %.1f MB for the instance)\n",
                     "resident", residentWithInstance, residentBefore, residentWithInstance - residentBefore);

        // A full 64-pad kit's state, restored into a fresh processor.
        const auto folder = juce::File::createTempFile ("enginebench");
        folder.createDirectory();
        juce::MemoryBlock state;
        {
            KivCore source;
            buildSustainKit (source, folder, true);
            source.getStateInformation (state);
        }

        std::vector<double> restoreCall, restoreLoaded;
        for (int run = 0; run < 3; ++run)
        {
            KivCore target;
            const auto t0 = Clock::now();
            target.setStateInformation (state.getData(), (int) state.getSize());
            restoreCall.push_back (nsSince (t0) * 1.0e-6);

            // The pads are read one per message-loop turn, their samples on worker threads.
            auto& sampler = target.getSampler();
            auto allLoaded = [&]
            {
                for (int p = 0; p < 64; ++p)
                    if (sampler.getMapping (p, 0).loadedSample.load() == nullptr)
                        return false;
                return true;
            };

            while (! allLoaded() && nsSince (t0) < 60.0e9)
                if (! juce::dispatchNextMessageOnSystemQueue (true))
                    juce::Thread::sleep (1);

            restoreLoaded.push_back (nsSince (t0) * 1.0e-6);
        }

        std::printf ("%-14s setStateInformation median %.1f ms; until all 64 samples loaded median %.1f ms (3 runs, %.0f kB state)\n",
                     "state restore", median (restoreCall), median (restoreLoaded), (double) state.getSize() / 1024.0);
        folder.deleteRecursively();
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--short") == 0)
            lengthScale = 0.1;
        else
            rowFilter = argv[i];
    }

    std::printf ("48 kHz, blocks of %d samples (period %.3f ms); wall-clock figures, noisy on a shared machine\n",
                 blockSize, periodNs * 1.0e-6);
    {
        // As on the audio thread, which runs with denormals switched off.
        juce::ScopedNoDenormals noDenormals;
        runFloor();
    }
    runPattern ("kit plain", false);
    runPattern ("kit full", true);
    runSustainedRows();
    runConstruction();
    return 0;
}
