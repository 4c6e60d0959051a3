// Prints what plain playback costs: samples played at the output rate (44.1 kHz material, 44.1 kHz
// output; no pitch, no tune, nothing modulating the read), the case where a voice reads one
// sample frame per output frame. The kit is written by the program: 16 pads on notes 36..51, one
// 1 s stereo sample each, each pad in a voice group of its own with 16 voices; the pattern plays
// 32 hits per second for 60 s at velocity 100.
//
// It renders the pattern offline through the whole processor and prints the CPU time of the
// render, nanoseconds per voice and frame and a fingerprint of the output (equal fingerprints
// across builds mean equal sound).
//
// When Debian's `drumgizmo` is on the PATH, the program also writes the same samples as a
// DrumGizmo kit, the pattern as a MIDI file, and times the command-line DrumGizmo rendering them
// (output discarded, no resampling), as a peer to compare with: its CPU time for the pattern is
// that of a full run less that of a run that only loads the kit. It is a measuring peer only.
//
// Usage: PlainPlaybackBench [runs] (default 3; each row prints its median). Pin it to one core.

#include "BenchFiles.h"

#include "engine/Engine.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 128;
    constexpr int numPads = 16;
    constexpr double sampleSeconds = 1.0;
    constexpr double seconds = 60.0;
    constexpr int hitsPerSecond = 32;
    constexpr int velocity = 100;

    juce::String two (int n) { return juce::String (n).paddedLeft ('0', 2); }

    juce::File sampleFile (const juce::File& folder, int pad)
    {
        return folder.getChildFile ("pad" + two (pad) + ".wav");
    }

    void writeSample (const juce::File& file, int pad)
    {
        const int frames = (int) (sampleSeconds * rate);
        juce::AudioBuffer<float> audio (2, frames);
        juce::Random random (pad);

        for (int i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            const double decay = std::exp (-t * (3.0 + pad * 0.5));
            const double tone = std::sin (2.0 * juce::MathConstants<double>::pi * (60.0 + 40.0 * pad) * t);
            const float v = (float) (decay * (0.5 * tone + 0.3 * (random.nextFloat() * 2.0f - 1.0f)));
            audio.setSample (0, i, v);
            audio.setSample (1, i, v * 0.9f);
        }

        BenchFiles::writeWav (file, audio, rate);
    }

    struct Hit
    {
        long long frame;
        int pad;
    };

    std::vector<Hit> pattern()
    {
        std::vector<Hit> hits;
        const double framesPerHit = rate / hitsPerSecond;

        for (long long k = 0; (double) k * framesPerHit < seconds * rate; ++k)
            hits.push_back ({ (long long) std::llround ((double) k * framesPerHit), (int) (k * 7 % numPads) });

        return hits;
    }

    double childCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_CHILDREN, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
               + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
    }

    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    //==============================================================================
    struct KivRun
    {
        double cpuSeconds = 0.0;
        double voiceFrames = 0.0;
        juce::uint64 fingerprint = 0;
    };

    void set (KivCore& core, const juce::String& id, float realValue)
    {
        if (auto* p = core.getParams().getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
    }

    KivRun renderKivBeat (const juce::File& folder)
    {
        KivCore core;

        for (int p = 0; p < numPads; ++p)
        {
            set (core, "voicegrouppad" + two (p), (float) p);
            set (core, "voicesvoicegroupparam" + two (p), 15.0f);
            core.getParams().setSamplePath (p, 0, sampleFile (folder, p).getFullPathName(), false, false, false, false);
        }

        for (int p = 0; p < numPads; ++p)
            while (core.getSampler().getMapping (p, 0).loadedSample.load() == nullptr)
                juce::Thread::sleep (2);

        core.setNonRealtime (true);
        core.setRateAndBufferSizeDetails (rate, blockSize);
        core.prepareToPlay (rate, blockSize);

        const auto hits = pattern();
        const int totalBlocks = (int) (seconds * rate / blockSize);
        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::MidiBuffer midi;
        size_t next = 0;
        KivRun run;
        run.fingerprint = 1469598103934665603ull;
        double cpu = 0.0;

        for (int block = 0; block < totalBlocks; ++block)
        {
            const long long blockStart = (long long) block * blockSize;
            midi.clear();

            for (; next < hits.size() && hits[next].frame < blockStart + blockSize; ++next)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + hits[next].pad, (juce::uint8) velocity),
                               (int) (hits[next].frame - blockStart));

            buffer.clear();
            const auto start = threadCpuSeconds();
            core.processBlock (buffer, midi);
            cpu += threadCpuSeconds() - start;

            run.voiceFrames += (double) core.getEngine().activeVoices.size() * blockSize;

            for (int i = 0; i < blockSize; i += 7)
            {
                run.fingerprint ^= (juce::uint64) (juce::int64) std::lround (buffer.getSample (0, i) * 1.0e6);
                run.fingerprint *= 1099511628211ull;
            }
        }

        run.cpuSeconds = cpu;
        core.releaseResources();
        return run;
    }

    //==============================================================================
    // The DrumGizmo kit: one instrument per pad with the pad's sample, two channels.
    void writeDrumGizmoKit (const juce::File& folder)
    {
        juce::String kit = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<drumkit version=\"1.0\" name=\"bench\" samplerate=\"44100\">\n"
                           " <channels>\n  <channel name=\"L\"/>\n  <channel name=\"R\"/>\n </channels>\n"
                           " <instruments>\n";
        juce::String map = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<midimap>\n";

        for (int p = 0; p < numPads; ++p)
        {
            const auto name = "pad" + two (p);
            kit << "  <instrument name=\"" << name << "\" file=\"" << name << ".xml\">\n"
                << "   <channelmap in=\"L\" out=\"L\" main=\"true\"/>\n"
                << "   <channelmap in=\"R\" out=\"R\" main=\"true\"/>\n"
                << "  </instrument>\n";
            map << " <map note=\"" << (36 + p) << "\" instr=\"" << name << "\"/>\n";

            folder.getChildFile (name + ".xml")
                .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<instrument version=\"2.0\" name=\"" + name + "\">\n"
                                  " <samples>\n"
                                  "  <sample name=\"" + name + "-1\" power=\"1\">\n"
                                  "   <audiofile channel=\"L\" file=\"" + name + ".wav\" filechannel=\"1\"/>\n"
                                  "   <audiofile channel=\"R\" file=\"" + name + ".wav\" filechannel=\"2\"/>\n"
                                  "  </sample>\n"
                                  " </samples>\n"
                                  "</instrument>\n");
        }

        kit << " </instruments>\n</drumkit>\n";
        map << "</midimap>\n";
        folder.getChildFile ("kit.xml").replaceWithText (kit);
        folder.getChildFile ("midimap.xml").replaceWithText (map);

        // The pattern at 120 beats per minute, 960 ticks per beat: 1920 ticks per second.
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);

        for (const auto& hit : pattern())
        {
            const double tick = std::round ((double) hit.frame / rate * 1920.0);
            track.addEvent (juce::MidiMessage::noteOn (10, 36 + hit.pad, (juce::uint8) velocity), tick);
            track.addEvent (juce::MidiMessage::noteOff (10, 36 + hit.pad), tick + 10.0);
        }

        track.updateMatchedPairs();
        juce::MidiFile file;
        file.setTicksPerQuarterNote (960);
        file.addTrack (track);
        const auto midiFile = folder.getChildFile ("pattern.mid");
        midiFile.deleteFile();
        juce::FileOutputStream out (midiFile);
        file.writeTo (out);
    }

    // Runs DrumGizmo over `frames` output frames; returns its CPU time, or a negative value when
    // it could not run.
    double runDrumGizmo (const juce::String& executable, const juce::File& folder, long long frames)
    {
        const auto input = "file=" + folder.getChildFile ("pattern.mid").getFullPathName()
                           + ",midimap=" + folder.getChildFile ("midimap.xml").getFullPathName() + ",speed=2";
        const auto end = juce::String (frames);
        const auto kit = folder.getChildFile ("kit.xml").getFullPathName();
        const char* arguments[] = { "drumgizmo", "-r", "-i", "midifile", "-I", input.toRawUTF8(), "-o", "dummy",
                                    "-e", end.toRawUTF8(), kit.toRawUTF8(), nullptr };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

        const auto before = childCpuSeconds();
        pid_t pid = 0;
        const auto spawned = posix_spawn (&pid, executable.toRawUTF8(), &actions, nullptr,
                                          const_cast<char* const*> (arguments), environ);
        posix_spawn_file_actions_destroy (&actions);

        if (spawned != 0)
            return -1.0;

        int status = 0;
        waitpid (pid, &status, 0);

        if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            return -1.0;

        return childCpuSeconds() - before;
    }

    juce::String findOnPath (const juce::String& name)
    {
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
            if (const auto file = juce::File (folder).getChildFile (name); folder.isNotEmpty() && file.existsAsFile())
                return file.getFullPathName();

        return {};
    }
}

int main (int argc, char** argv)
{
    const int runs = argc > 1 ? std::max (1, std::atoi (argv[1])) : 3;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto folder = juce::File::createTempFile ("plainbench");
    folder.createDirectory();

    for (int p = 0; p < numPads; ++p)
        writeSample (sampleFile (folder, p), p);

    // Every hit plays its whole sample (no voice is stolen, nothing ends it early), so the voice
    // frames of the pattern are the same for both players.
    const double patternSeconds = seconds;
    const auto drumgizmo = findOnPath ("drumgizmo");

    if (drumgizmo.isNotEmpty())
        writeDrumGizmoKit (folder);

    std::vector<double> kivCpu, dgCpu;
    KivRun kiv;

    for (int run = 0; run < runs; ++run)
    {
        kiv = renderKivBeat (folder);
        kivCpu.push_back (kiv.cpuSeconds);

        if (drumgizmo.isNotEmpty())
        {
            const auto full = runDrumGizmo (drumgizmo, folder, (long long) (patternSeconds * rate));
            const auto loadOnly = runDrumGizmo (drumgizmo, folder, blockSize);

            if (full >= 0.0 && loadOnly >= 0.0)
                dgCpu.push_back (full - loadOnly);
        }
    }

    const double kivMedian = median (kivCpu);
    std::printf ("plain playback, %d pads, %d hits/s for %.0f s at %.0f Hz: KIV-Beat cpu %.3f s, %.2f ns/voice-frame "
                 "(%.0f voice-frames), fingerprint %016llx\n",
                 numPads, hitsPerSecond, seconds, rate, kivMedian, kivMedian * 1.0e9 / std::max (1.0, kiv.voiceFrames),
                 kiv.voiceFrames, (unsigned long long) kiv.fingerprint);

    if (! dgCpu.empty())
    {
        const double dgMedian = median (dgCpu);
        std::printf ("  DrumGizmo (same samples and pattern) cpu %.3f s, %.2f ns/voice-frame; KIV-Beat / DrumGizmo = %.2fx\n",
                     dgMedian, dgMedian * 1.0e9 / std::max (1.0, kiv.voiceFrames), kivMedian / std::max (1.0e-9, dgMedian));
    }
    else
    {
        std::printf ("  DrumGizmo: %s\n", drumgizmo.isEmpty() ? "not installed (Debian's drumgizmo package)" : "did not run");
    }

    if (getenv ("KEEP_FOLDER") == nullptr)
        folder.deleteRecursively();
    else
        std::printf ("kept %s\n", folder.getFullPathName().toRawUTF8());
    return 0;
}
