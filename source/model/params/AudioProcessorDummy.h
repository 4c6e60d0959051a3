#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The processor that carries the mapping parameters. No host ever sees it: it exists because
    a juce::AudioProcessorValueTreeState needs a processor to register its parameters with, and
    the mapping parameters must stay out of the host's parameter list. */
class AudioProcessorDummy : public juce::AudioProcessor
{
public:
    AudioProcessorDummy();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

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

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorDummy)
};
