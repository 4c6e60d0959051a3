#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <unordered_map>

/*  Finds any of the kit's parameters by identifier in constant time, and carries the parameter
    listeners of the model and the engine.

    Every parameter of both trees gets a listener list of its own here. The value-tree states
    could carry these listeners too, but each of their lookups walks an ordered map of 45 000
    identifiers, and the engine and the pad listeners register on every parameter of the kit
    when the processor is built (and unregister when it goes), which made that lookup most of
    the plug-in's load time. The listeners are called exactly as the value-tree states call
    theirs: on the thread that changed the parameter, with the value in the parameter's units.

    Built once, after both trees exist; never changes afterwards, so lookups need no lock. Adding
    and removing listeners belongs to the message thread, like the trees' own; each parameter's
    list is locked, so that may happen while another thread calls it. */
class KivParameterIndex
{
public:
    struct Entry
    {
        juce::RangedAudioParameter* parameter = nullptr;
        juce::AudioProcessorValueTreeState* tree = nullptr;
    };

    KivParameterIndex (juce::AudioProcessorValueTreeState& first, juce::AudioProcessorValueTreeState& second);
    ~KivParameterIndex();

    /** The parameter with that identifier and its tree; null when there is none. */
    const Entry* find (const juce::String& id) const;

    void addListener (const juce::String& id, juce::AudioProcessorValueTreeState::Listener* listener);
    void removeListener (const juce::String& id, juce::AudioProcessorValueTreeState::Listener* listener);

private:
    class Forwarder;

    struct Slot
    {
        Entry entry;
        std::unique_ptr<Forwarder> forwarder;
    };

    void addTree (juce::AudioProcessorValueTreeState& tree, juce::AudioProcessor& processor);

    std::unordered_map<juce::String, Slot> slots;

    JUCE_DECLARE_NON_COPYABLE (KivParameterIndex)
};
