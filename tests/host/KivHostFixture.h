#pragma once

// Loads the built KIV-Beat module through JUCE's plug-in hosting, exactly as a host does, so tests
// see only what a host sees: the module's buses, parameters, state and rendered audio.
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class KivHostFixture : public ::testing::Test
{
protected:
    static constexpr double defaultSampleRate = 48000.0;
    static constexpr int defaultBlockSize = 512;

    void SetUp() override;
    void TearDown() override;

    // The module file as the build wrote it.
    static juce::File vst3Module();

    // The VST2 module file as the build wrote it.
    static juce::File vst2Module();

    // A fresh instance of the plug-in, created as a host creates it, from the VST3 module.
    std::unique_ptr<juce::AudioPluginInstance> createInstance();

    // A fresh instance from the VST2 module.
    std::unique_ptr<juce::AudioPluginInstance> createVst2Instance();

    // Prepares the plug-in and renders one block; the buffer holds every channel of every enabled
    // bus, inputs first as JUCE's hosting lays them out.
    void prepare (juce::AudioPluginInstance& instance, double sampleRate = defaultSampleRate,
                  int blockSize = defaultBlockSize);

    /** What scanning the module found (its first plug-in), scanned once a process and then kept,
        as a host keeps its plug-in list; nothing when the module holds no plug-in. */
    static const juce::PluginDescription* describe (juce::AudioPluginFormat& format, const juce::File& module);

    static std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format,
                                                                   const juce::File& module);
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
