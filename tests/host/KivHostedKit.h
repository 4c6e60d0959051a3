#pragma once

// A kit that sounds, as a host hands it to a loaded module: a one-sample click on the first pad
// (note 36), restored through the host's state call; and the plug-in's own state block read back
// from what each module's hosting keeps (a VST3's component state, a VST2's chunk bank).
#include "host/KivShownAlert.h"
#include "host/KivVst3HostedState.h"
#include "support/KivFramedState.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <string>

namespace KivHostedKit
{
    /** Writes a 64-frame mono WAV whose first frame is full scale; false when it could not. */
    inline bool writeClick (const juce::File& file, double sampleRate)
    {
        juce::AudioBuffer<float> audio (1, 64);
        audio.clear();
        audio.setSample (0, 0, 1.0f);
        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();

        if (stream == nullptr)
            return false;

        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));

        if (writer == nullptr)
            return false;

        stream.release();
        return writer->writeFromAudioSampleBuffer (audio, 0, 64);
    }

    /** The plug-in's own block inside what the host keeps: after JUCE's VST2 bank header (156
        bytes) and the block's big-endian size, or inside JUCE's VST3 wrapper. */
    inline juce::MemoryBlock pluginBlockOf (juce::AudioPluginInstance& plugin, bool vst2)
    {
        const auto hosted = KivShownAlert::hostStateOf (plugin);

        if (! vst2)
            return KivVst3HostedState::componentStateOf (hosted);

        constexpr size_t headerSize = 156;

        if (hosted.getSize() < headerSize + 4)
            return {};

        const auto* bytes = static_cast<const juce::uint8*> (hosted.getData());
        const auto size = (size_t) juce::ByteOrder::bigEndianInt (bytes + headerSize);

        if (hosted.getSize() < headerSize + 4 + size)
            return {};

        return juce::MemoryBlock (bytes + headerSize + 4, size);
    }

    /** The kit document inside a block: "VC2!", a 32-bit little-endian length, the text. */
    inline std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& block)
    {
        if (block.getSize() < 9)
            return nullptr;

        const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);

        if (block.getSize() < length + 8)
            return nullptr;

        return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) length));
    }

    /** Restores the plug-in's kit with the sample on the first pad's first mapping; false when the
        plug-in's state could not be read. */
    inline bool restoreWithSample (juce::AudioPluginInstance& plugin, bool vst2, const juce::File& sample)
    {
        auto document = documentOf (pluginBlockOf (plugin, vst2));

        if (document == nullptr || document->getChildByName ("pads") == nullptr)
            return false;

        auto* firstPad = document->getChildByName ("pads")->getChildElement (0);
        auto* mappings = firstPad != nullptr ? firstPad->getChildByName ("mappings") : nullptr;

        if (mappings == nullptr || mappings->getChildElement (0) == nullptr)
            return false;

        mappings->getChildElement (0)->setAttribute ("path", sample.getFullPathName());
        KivShownAlert::restoreState (plugin, vst2, KivFramedState::frame (document->toString()));
        return true;
    }

    /** Plays note 36 block after block (the sample loads on a worker thread) until the first
        output sounds; false when it never did within the wait's deadline. */
    inline bool soundsTheFirstPad (juce::AudioPluginInstance& plugin, int blockSize)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                         blockSize);
        bool sounded = false;

        KivTestWait::until ([&] { return sounded; }, [&]
        {
            buffer.clear();
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
            plugin.processBlock (buffer, midi);
            sounded = buffer.getMagnitude (0, 0, blockSize) > 0.5f;
        });

        return sounded;
    }

    /** The click restored on the first pad of `instance`, played, and its state block handed to a
        second instance that `makeAnother` makes, which must give the same block back: the checks
        of every suite that loads a module from an unusual place. The second instance is gone when
        this returns, before the first. */
    inline void expectPlaysAndRoundTrips (juce::AudioPluginInstance& instance,
                                          const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& makeAnother,
                                          bool vst2, const juce::File& sample, int blockSize)
    {
        ASSERT_TRUE (restoreWithSample (instance, vst2, sample));
        EXPECT_TRUE (soundsTheFirstPad (instance, blockSize)) << "the kit did not play";

        const auto block = pluginBlockOf (instance, vst2);
        ASSERT_NE (std::string (static_cast<const char*> (block.getData()), block.getSize()).find ("click.wav"), std::string::npos);
        auto restored = makeAnother();
        ASSERT_NE (restored, nullptr);
        KivShownAlert::restoreState (*restored, vst2, block);
        EXPECT_EQ (pluginBlockOf (*restored, vst2), block) << "the state did not round-trip";
    }
}
