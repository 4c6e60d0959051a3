#pragma once

#include "model/params/KivFixedHashIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

/*  Finds any of the kit's parameters by identifier in constant time, and carries the parameter
    listeners of the model, the engine and the editor.

    The listeners are called exactly as the value-tree states call theirs: on the thread that
    changed the parameter, with the value in the parameter's units. Changes reach the index
    through one processor listener per tree's processor, not through a listener on each of the
    47 000 parameters: JUCE tells a processor's listeners of every notified change of its
    parameters, after the parameters' own listeners.

    A parameter may have three kinds of listener, called in this order:
      - listeners added with addListener (the editor's panels, a few at a time): a locked list
        made for the parameter when its first one comes and kept until the index goes, so a
        thread walking it never meets freed memory. Adding and removing may happen while other
        threads change the parameter, and removing waits for a call in progress.
      - the one listener that hears every change of every parameter (the engine: it applies the
        global parameters and remembers the last changed one for MIDI learning).
      - the parameter's binding (the model field it writes): one slot a parameter, no list and
        no lock. Removing it, or the every-change listener, waits until no other thread is
        still calling it, so its owner may be destroyed at once; neither may be removed from
        inside a change of a parameter of the index on the same thread.
    A parameter's calls in progress are counted in its slot so that removals can wait for them.
    Per parameter that is 32 bytes, where a list object with its lock and a listener on the
    parameter each were more than 200: all of it was most of the index's memory.

    Built once, after the trees exist and before any other thread can reach them; the lookups
    never change afterwards, so they need no lock. Adding and removing listeners and bindings
    belongs to the message thread (or the constructing thread before the processor is handed
    out). */
class KivParameterIndex
{
public:
    struct Entry
    {
        juce::RangedAudioParameter* parameter = nullptr;
    };

    using Listener = juce::AudioProcessorValueTreeState::Listener;

    /** Over the trees' processors in lookup order; listens to each of them until destroyed. */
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

    /** Makes the listener the parameter's binding; when the parameter has one already, it is
        added like any listener instead. */
    void addBinding (const Entry& entry, Listener* binding);
    /** Takes the binding (or the listener added in its place) off the parameter. */
    void removeBinding (const Entry& entry, Listener* binding);

    /** The listener told of every change of every parameter; null removes it. */
    void setEveryChangeListener (Listener* listener);

private:
    class ProcessorHook;
    class ListenerList;

    struct Slot
    {
        std::atomic<Listener*> binding { nullptr };
        std::atomic<int> callsInProgress { 0 };
    };

    void addProcessor (juce::AudioProcessor& processor);
    int positionOf (const Entry& entry) const noexcept;
    void deliver (int position, float normalisedValue);
    void waitForCallsOf (const Slot& slot) const noexcept;
    ListenerList& listOf (int position);

    // The entries are the parameters of the first processor in their order, then those of the
    // second; treeStarts[k] is the position of processor k's first. A parameter's own
    // index in its processor, past one of these starts, finds its entry.
    std::vector<Entry> entries;
    std::vector<int> treeStarts;
    KivFixedHashIndex byId;

    // slots[i] and lists[i] carry the listeners of entries[i]; a list is made on first use.
    std::unique_ptr<Slot[]> slots;
    std::unique_ptr<std::atomic<ListenerList*>[]> lists;
    std::vector<std::unique_ptr<ListenerList>> madeLists;
    juce::CriticalSection listMaking;

    std::atomic<Listener*> everyChange { nullptr };

    // Last: they stop listening to the processors before anything above goes.
    std::vector<std::unique_ptr<ProcessorHook>> hooks;

    JUCE_DECLARE_NON_COPYABLE (KivParameterIndex)
};
