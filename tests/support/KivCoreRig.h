#pragma once

// A processor as a host drives it, in process: built by createPluginFilter's class, prepared at a
// rate and block size, with samples put on pads through the parameter store and rendered block by
// block. Samples are WAV files the rig writes into the test's temporary home.

#include "engine/Engine.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/KivAudioFixtures.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>

class KivCoreRig
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    KivCoreRig()
    {
        core = std::make_unique<KivCore>();
        prepare (sampleRate, blockSize);
    }

    void prepare (double rate, int block)
    {
        core->setRateAndBufferSizeDetails (rate, block);
        core->prepareToPlay (rate, block);
    }

    // A mono 16-bit WAV file at the rig's rate holding the frames given.
    juce::File writeSample (const juce::String& name, const std::vector<float>& frames, double rate = sampleRate)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name + ".wav");
        juce::WavAudioFormat wav;
        const auto buffer = KivAudioFixtures::makeBuffer (1, (int) frames.size(), [&] (int, int i) { return frames[(size_t) i]; });
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, buffer, rate, 24));
        return file;
    }

    // Puts the file on the pad's mapping and waits until its worker has loaded it.
    void loadSample (int pad, int mapping, const juce::File& file)
    {
        core->getParams().setSamplePath (pad, mapping, file.getFullPathName(), false, false, false, false);
        const auto& target = core->getSampler().getMapping (pad, mapping);

        // Wait for this file's sample, not one the mapping held before, and for its length too: the
        // loader publishes the pointer first, and a note played between the two stores finds no
        // frames.
        const auto published = [&target, path = file.getFullPathName()]
        {
            const auto* sample = target.loadedSample.load();
            return sample != nullptr && sample->path == path && target.length.load() == sample->getLength();
        };

        KivTestWait::until (published);
        ASSERT_NE (target.loadedSample.load(), nullptr) << "the sample did not load";
    }

    void setParameter (const juce::String& id, float realValue)
    {
        auto* parameter = core->getParams().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    // The mean of the first channel over the block that strikes the pad (its note at velocity
    // 127), then blocks until it has played out, so that the next pad struck is heard alone.
    float levelOfPad (int pad)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + pad, (juce::uint8) 127), 0);
        const auto first = render (midi);
        float sum = 0.0f;

        for (int i = 0; i < first.getNumSamples(); ++i)
            sum += first.getSample (0, i);

        for (int block = 0; block < 400 && render().getMagnitude (0, 0, blockSize) > 0.0f; ++block) {}

        return sum / (float) first.getNumSamples();
    }

    // One block of the given length over every channel the processor has; the MIDI is consumed.
    juce::AudioBuffer<float> render (juce::MidiBuffer& midi, int numSamples = blockSize)
    {
        const int channels = juce::jmax (core->getTotalNumInputChannels(), core->getTotalNumOutputChannels(), 2);
        juce::AudioBuffer<float> buffer (channels, numSamples);
        buffer.clear();
        core->processBlock (buffer, midi);
        return buffer;
    }

    juce::AudioBuffer<float> render (int numSamples = blockSize)
    {
        juce::MidiBuffer none;
        return render (none, numSamples);
    }

    std::unique_ptr<KivCore> core;
};

// A block of the core with a program change at its start, as a host renders one; in real time the
// message thread then loads the preset, offline the block itself does.
inline void renderProgramChange (KivCore& core, int program)
{
    juce::AudioBuffer<float> buffer (juce::jmax (core.getTotalNumInputChannels(), core.getTotalNumOutputChannels()), 256);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
    core.processBlock (buffer, midi);
}

// An impulse sample: one full-scale frame, then silence.
inline std::vector<float> impulseFrames (int length = 64)
{
    std::vector<float> frames ((size_t) length, 0.0f);
    frames[0] = 1.0f;
    return frames;
}

// The index of the largest magnitude in a channel, and that value.
inline std::pair<int, float> peakOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    int where = -1;
    float peak = 0.0f;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float v = buffer.getSample (channel, i);
        if (std::abs (v) > std::abs (peak))
        {
            peak = v;
            where = i;
        }
    }

    return { where, peak };
}
