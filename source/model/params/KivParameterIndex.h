#pragma once

#include "model/params/KivFixedHashIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/*  Finds any of the kit's parameters by identifier in constant time, and carries the parameter
    listeners of the model and the engine.

    Every parameter of the trees gets a listener list of its own here. The host tree's value-tree
    state could carry its listeners too, but its lookups walk an ordered map of identifiers, the
    mapping tree has no such lists, and the engine and the pad listeners register on every parameter of the kit
    when the processor is built (and unregister when it goes), which made that lookup most of
    the plug-in's load time. The listeners are called exactly as the value-tree states call
    theirs: on the thread that changed the parameter, with the value in the parameter's units.

    A listener that holds an entry (found once, by identifier or by the parameter itself) adds
    and removes itself through it, so registering the 47 000 bindings of the kit reads no
    identifier twice. The entries and their lists live in two arrays made once, because every
    test process and every plug-in instance builds all of them (and, under AddressSanitizer, each
    allocation is slow).

    Built once, after the trees exist; never changes afterwards, so lookups need no lock. Adding
    and removing listeners belongs to the message thread, like the trees' own; each parameter's
    list is locked, so that may happen while another thread calls it. */
class KivParameterIndex
{
public:
    struct Entry
    {
        juce::RangedAudioParameter* parameter = nullptr;
    };

    using Listener = juce::AudioProcessorValueTreeState::Listener;

    /** Over the trees' processors in lookup order. */
    explicit KivParameterIndex (const std::vector<juce::AudioProcessor*>& processors);
    ~KivParameterIndex();

    /** The parameter with that identifier; null when there is none. When several processors
        hold an identifier, the earliest one's. */
    const Entry* find (const juce::String& id) const;

    /** The entry of a parameter of any tree, found without reading its identifier; null for a
        parameter of none. */
    const Entry* find (const juce::RangedAudioParameter& parameter) const noexcept;

    void addListener (const juce::String& id, Listener* listener);
    void removeListener (const juce::String& id, Listener* listener);

    /** The same through an entry of this index. */
    void addListener (const Entry& entry, Listener* listener);
    void removeListener (const Entry& entry, Listener* listener);

private:
    class Forwarder;

    void addProcessor (juce::AudioProcessor& processor);
    int positionOf (const Entry& entry) const noexcept;

    // The entries are the parameters of the first processor in their order, then those of the
    // second; treeStarts[k] is the position of processor k's first. A parameter's own
    // index in its processor, past one of these starts, finds its entry.
    std::vector<Entry> entries;
    std::vector<int> treeStarts;
    // forwarders[i] carries the listeners of entries[i].
    std::unique_ptr<Forwarder[]> forwarders;
    KivFixedHashIndex byId;

    JUCE_DECLARE_NON_COPYABLE (KivParameterIndex)
};
