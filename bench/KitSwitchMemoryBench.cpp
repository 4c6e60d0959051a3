// Prints how many pads of a kit play after another kit was loaded before it, against the
// instance's sample memory (768 MiB) as it is, with files of the size that fill it: four mono
// 10-minute WAVs at 48 kHz (16-bit, 58 MB each on disk), each of which decodes to 230 MB. Kit A
// puts two of them on pads 0 and 1, kit B the other two. Rows, each in a fresh instance:
//
//   B alone                     the state of kit B restored
//   B after A (restore)         the state of kit A restored, then that of kit B, as a host does
//   B after A (program change)  preset a loaded, then preset b by a program change in an offline
//                               render, as an export does
//   B again                     after the row before, the state of kit B restored once more
//   A and B in one kit          the four files put on pads 0 to 3 the way a kit load puts them
//
// For each: the pads of kit B that sound when played, and the messages the user was given
// about refused samples. The files are written into a temporary home and deleted at the end.
// Needs about 1 GB of memory and 240 MB of disk for the moment it runs.

#include "BenchFiles.h"

#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "processor/KivProgramChanges.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int framesPerFile = 10 * 60 * 48000;

    std::unique_ptr<KivCore> makeInstance()
    {
        auto core = std::make_unique<KivCore>();
        core->setRateAndBufferSizeDetails (rate, blockSize);
        core->prepareToPlay (rate, blockSize);
        return core;
    }

    // A constant level, written a chunk at a time so the whole file is never held as floats.
    juce::File writeLongFile (const juce::File& file, float level)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 16, {}, 0));
        stream.release();

        juce::AudioBuffer<float> chunk (1, 1 << 16);

        for (int written = 0; written < framesPerFile; written += chunk.getNumSamples())
        {
            const int size = juce::jmin (chunk.getNumSamples(), framesPerFile - written);
            juce::FloatVectorOperations::fill (chunk.getWritePointer (0), level, size);
            writer->writeFromAudioSampleBuffer (chunk, 0, size);
        }

        return file;
    }

    bool isSettled (KivCore& core)
    {
        return ! core.hasPadsToRead() && ! core.getSampler().hasLoadingJobs();
    }

    void waitForTheKit (KivCore& core)
    {
        const auto end = juce::Time::getMillisecondCounter() + 600000u;

        while (! isSettled (core) && juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

        // The messages the loads posted (user messages among them) are delivered too.
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    juce::AudioBuffer<float> render (KivCore& core, juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (core.getTotalNumInputChannels(), core.getTotalNumOutputChannels(), 2), blockSize);
        buffer.clear();
        core.processBlock (buffer, midi);
        return buffer;
    }

    float meanOf (const juce::AudioBuffer<float>& block)
    {
        float sum = 0.0f;

        for (int i = 0; i < block.getNumSamples(); ++i)
            sum += block.getSample (0, i);

        return sum / (float) block.getNumSamples();
    }

    // A pad's 10-minute sample plays on through the blocks that follow its note, so each pad is
    // told by what its note adds to the blocks before it, once those have settled.
    int padsPlaying (KivCore& core, int numPads)
    {
        juce::MidiBuffer none;
        auto settled = meanOf (render (core, none));
        int playing = 0;

        for (int pad = 0; pad < numPads; ++pad)
        {
            juce::MidiBuffer note;
            note.addEvent (juce::MidiMessage::noteOn (1, 36 + pad, (juce::uint8) 127), 0);
            playing += std::abs (meanOf (render (core, note)) - settled) > 1.0e-3f ? 1 : 0;
            settled = meanOf (render (core, none));
        }

        return playing;
    }

    juce::MemoryBlock kitState (const juce::Array<juce::File>& files)
    {
        auto maker = makeInstance();

        for (int pad = 0; pad < files.size(); ++pad)
        {
            maker->getParams().setSamplePath (pad, 0, files[pad].getFullPathName(), false, true, true, false);
            waitForTheKit (*maker);
        }

        juce::MemoryBlock state;
        maker->getStateInformation (state);
        return state;
    }

    void restore (KivCore& core, const juce::MemoryBlock& state)
    {
        core.setStateInformation (state.getData(), (int) state.getSize());
        waitForTheKit (core);
    }

    void printRow (const char* row, KivCore& core, int numPads = 2)
    {
        const auto messages = core.takeUserMessages();
        std::printf ("%-28s %d of %d pads play, %d user message(s)\n", row, padsPlaying (core, numPads), numPads,
                     (int) messages.size());

        for (const auto& message : messages)
            std::printf ("    %s: %s\n", message.title.toRawUTF8(), message.text.substring (0, 160).toRawUTF8());

        std::fflush (stdout);
    }
}

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto home = BenchFiles::makeTemporaryHome ("kiv-kit-switch-bench");

    const auto a0 = writeLongFile (home.getChildFile ("a0.wav"), 0.5f);
    const auto a1 = writeLongFile (home.getChildFile ("a1.wav"), 0.5f);
    const auto b0 = writeLongFile (home.getChildFile ("b0.wav"), 0.25f);
    const auto b1 = writeLongFile (home.getChildFile ("b1.wav"), -0.25f);

    const auto kitA = kitState ({ a0, a1 });
    const auto kitB = kitState ({ b0, b1 });

    const auto presets = home.getChildFile ("Kits");
    presets.createDirectory();

    {
        auto maker = makeInstance();
        maker->setStateInformation (kitA.getData(), (int) kitA.getSize());
        maker->savePreset (presets.getChildFile ("a.kivbeat").getFullPathName());
        maker->setStateInformation (kitB.getData(), (int) kitB.getSize());
        maker->savePreset (presets.getChildFile ("b.kivbeat").getFullPathName());
        waitForTheKit (*maker);
    }

    {
        auto core = makeInstance();
        restore (*core, kitB);
        printRow ("B alone", *core);
    }

    {
        auto core = makeInstance();
        restore (*core, kitA);
        core->takeUserMessages();
        restore (*core, kitB);
        printRow ("B after A (restore)", *core);

        restore (*core, kitB);
        printRow ("B again", *core);
    }

    {
        auto core = makeInstance();
        core->loadPreset (presets.getChildFile ("a.kivbeat").getFullPathName());
        waitForTheKit (*core);
        core->takeUserMessages();

        core->setNonRealtime (true);
        auto& ahead = core->getProgramChanges();
        ahead.readAhead();

        const auto end = juce::Time::getMillisecondCounter() + 60000u;

        while (! ahead.isReadAheadDone() && juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, 1), 0);
        render (*core, midi);
        waitForTheKit (*core);
        printRow ("B after A (program change)", *core);
    }

    {
        // All four files at once: three fit, and the fourth is refused with a message.
        auto core = makeInstance();
        core->getParams().setSamplePath (0, 0, a0.getFullPathName(), false, true, false, false);
        core->getParams().setSamplePath (1, 0, a1.getFullPathName(), false, true, false, false);
        core->getParams().setSamplePath (2, 0, b0.getFullPathName(), false, true, false, false);
        core->getParams().setSamplePath (3, 0, b1.getFullPathName(), false, true, false, false);
        waitForTheKit (*core);
        printRow ("A and B in one kit", *core, 4);
    }

    home.deleteRecursively();
    return 0;
}
