#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Params;
class KivPropertiesBase;

// The plug-in's audio processor: every module's client layer creates it through createPluginFilter.
// It declares the bus layout and answers the host's questions about programs and channels.
class KivCore : public juce::AudioProcessor,
                private juce::Timer
{
public:
    KivCore();
    ~KivCore() override;

    static BusesProperties createBusesProperties();

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;

    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;

    Params& getParams() { return *params; }
    KivPropertiesBase& getProperties() { return *properties; }

private:
    void timerCallback() override;

    // Built in the constructor in the order the model needs them (settings before parameters);
    // destroyed in reverse declaration order, so the parameters outlive everything listening to them.
    std::unique_ptr<Params> params;
    std::unique_ptr<KivPropertiesBase> properties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivCore)
};
