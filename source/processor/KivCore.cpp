#include "processor/KivCore.h"

#include "editor/shell/KivComponent.h"
#include "model/Params.h"
#include "processor/KivProperties.h"

namespace
{
    constexpr int numOutputBuses = 16;
    constexpr int processorTimerPeriodMs = 500;

    bool isProTools()
    {
        return juce::PluginHostType().isProTools();
    }

    // Channel names are the one-based channel number; inputs and outputs share the rule.
    juce::String channelName (int channelIndex)
    {
        return juce::String (channelIndex + 1);
    }
}

KivCore::KivCore()
    : juce::AudioProcessor (createBusesProperties())
{
    properties = std::make_unique<KivProperties>();
    params = std::make_unique<Params> (*this);

    startTimer (processorTimerPeriodMs);
}

KivCore::~KivCore()
{
    stopTimer();
}

juce::AudioProcessor::BusesProperties KivCore::createBusesProperties()
{
    BusesProperties buses;

    for (int i = 1; i <= numOutputBuses; ++i)
        buses = buses.withOutput ("Output " + juce::String (i), juce::AudioChannelSet::stereo(), i == 1);

    buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);

    if (! isProTools())
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);

    return buses;
}

const juce::String KivCore::getName() const { return "KIV-Beat"; }

// Sample-rate changes are picked up by the block processing itself.
void KivCore::prepareToPlay (double, int) {}

void KivCore::releaseResources() {}

void KivCore::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    midi.clear();
}

double KivCore::getTailLengthSeconds() const { return 0.0; }

bool KivCore::acceptsMidi() const { return true; }

// Declared for hosts that route MIDI through instruments; the block processing empties the buffer,
// so nothing is ever sent.
bool KivCore::producesMidi() const { return true; }

juce::AudioProcessorEditor* KivCore::createEditor() { return new KivComponent (*this); }

bool KivCore::hasEditor() const { return true; }

int KivCore::getNumPrograms() { return 1; }
int KivCore::getCurrentProgram() { return 0; }
void KivCore::setCurrentProgram (int) {}
const juce::String KivCore::getProgramName (int) { return "default"; }
void KivCore::changeProgramName (int, const juce::String&) {}

void KivCore::getStateInformation (juce::MemoryBlock&) {}
void KivCore::setStateInformation (const void*, int) {}

// Outputs are stereo or switched off; inputs are stereo. The "Sidechain" input may be switched off
// (that is its default), but "Input" must stay stereo. Pro Tools hosts get no sidechain bus at all.
bool KivCore::isBusesLayoutSupported (const BusesLayout& layout) const
{
    for (const auto& set : layout.outputBuses)
        if (set != juce::AudioChannelSet::stereo() && ! set.isDisabled())
            return false;

    for (int i = 0; i < layout.inputBuses.size(); ++i)
    {
        const auto& set = layout.inputBuses.getReference (i);
        const bool isSidechain = i == 1;

        if (set == juce::AudioChannelSet::stereo() || (isSidechain && set.isDisabled()))
            continue;

        return false;
    }

    return layout.inputBuses.size() >= 2 || isProTools();
}

const juce::String KivCore::getInputChannelName (int channelIndex) const { return channelName (channelIndex); }
const juce::String KivCore::getOutputChannelName (int channelIndex) const { return channelName (channelIndex); }
bool KivCore::isInputChannelStereoPair (int) const { return true; }
bool KivCore::isOutputChannelStereoPair (int) const { return true; }

void KivCore::timerCallback() {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KivCore();
}
