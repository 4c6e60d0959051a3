/*
 * Gives every pure virtual of juce::AudioProcessor a do-nothing body, so the processor can be
 * built and hold parameters. It renders no audio, takes and makes no MIDI, has no editor or
 * programs, and keeps no state.
 */
#include "model/params/AudioProcessorDummy.h"

// One stereo input and one stereo output bus, both declared not active by default, so no channel
// is ever enabled on this processor.
AudioProcessorDummy::AudioProcessorDummy()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false))
{
}

const juce::String AudioProcessorDummy::getName() const                        { return {}; }
void AudioProcessorDummy::prepareToPlay (double, int)                          {}
void AudioProcessorDummy::releaseResources()                                   {}
void AudioProcessorDummy::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

double AudioProcessorDummy::getTailLengthSeconds() const                       { return 0.0; }
bool AudioProcessorDummy::acceptsMidi() const                                  { return false; }
bool AudioProcessorDummy::producesMidi() const                                 { return false; }

juce::AudioProcessorEditor* AudioProcessorDummy::createEditor()                { return nullptr; }
bool AudioProcessorDummy::hasEditor() const                                    { return false; }

int AudioProcessorDummy::getNumPrograms()                                      { return 0; }
int AudioProcessorDummy::getCurrentProgram()                                   { return 0; }
void AudioProcessorDummy::setCurrentProgram (int)                              {}
const juce::String AudioProcessorDummy::getProgramName (int)                   { return {}; }
void AudioProcessorDummy::changeProgramName (int, const juce::String&)         {}

// Leaves destData untouched, so this object yields no state; setStateInformation likewise ignores
// what it is given.
void AudioProcessorDummy::getStateInformation (juce::MemoryBlock&)             {}
void AudioProcessorDummy::setStateInformation (const void*, int)               {}
