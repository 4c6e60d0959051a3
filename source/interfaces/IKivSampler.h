#pragma once

#include "interfaces/IKivVoiceLayers.h"
#include "interfaces/KivDeferredMessages.h"

#include <juce_events/juce_events.h>

class KivPad;
class KivMapping;
class KivNamedSamples;
class KivMidiKeyboardState;
class KivInputRecorder;
class ViewState;

/*  The kit model as every other part reaches it: pad and mapping access, structural edits made
    on copies, sample loading, the busy counter and the editor's view state. It is also the
    broadcaster on which most notification messages travel.

    Pad indices are 0..63 and mapping indices 0..7; no operation checks them. Unless noted, the
    operations run on the message thread; getPad and getMapping are also called on the audio
    thread and take no lock. */
class IKivSampler : public juce::ActionBroadcaster
{
public:
    ~IKivSampler() override = default;

    /** Sends this broadcaster's messages from any thread; the audio thread only raises a flag
        that the processor's 20 ms timer turns into the message (see KivDeferredMessages). */
    KivDeferredMessages deferredMessages { *this };

    /** The model lock: held while panels read pad data a loading job or an edit may change. */
    virtual juce::CriticalSection& getLock() = 0;

    virtual void loadOrReplaceSample (juce::String path, int pad, int mapping,
                                      bool readMetaData, bool notify, bool purgeUnused) = 0;

    /** Who makes the voices' layers (the engine, for its life; null when it goes): a sampler that
        loads samples asks it for the mapping's slot before each load starts. Any thread; a kit
        of no voices needs no one. */
    virtual void setVoiceLayers (IKivVoiceLayers* layers) { juce::ignoreUnused (layers); }
    virtual int getLengthInSamples (juce::String path) = 0;

    virtual KivMapping& getMapping (int pad, int mapping) = 0;
    virtual KivPad& getPad (int pad) = 0;

    /** Brackets every wholesale change of the kit; the processor stays suspended while any
        bracket is open. */
    virtual void setLoading (bool busy) = 0;
    virtual bool isLoading() = 0;

    /** What a kit load (a kit document, a restored state, a pad file) names that may not play,
        told to the user once, in one problem ("KIV-Beat: Sample not loaded") with whatever else
        the loading work running now could not load, one line a file in the order named: the
        files its reader found but could not open, as their lines ("Failed to read file: <path>
        (<why>)."), and of the files it could open, those in which their loads find no audio,
        each with the decoder's reason. Told when that work has ended (its last loading job, a
        busy bracket or a hold still open), on the thread that ends it; at once when none runs.
        Any thread that loads kits. A sampler that loads nothing has nothing to tell. */
    virtual void tellUnloadedSamples (const KivNamedSamples& named) { juce::ignoreUnused (named); }

    /** Keeps the loading work from ending (true) until the matching false, without suspending
        the audio as a busy bracket does: a preset whose pads are read one per message-loop turn
        holds it from its first pad to its last, so that what they could not load is told once. */
    virtual void holdLoadingRun (bool held) { juce::ignoreUnused (held); }

    virtual KivMidiKeyboardState& getKeyboardState() = 0;

    virtual void addMapping (int pad) = 0;
    virtual void duplicateMapping (int pad, int mapping) = 0;
    virtual void removeMapping (int pad, int mapping) = 0;
    virtual void moveMapping (int pad, int from, int to) = 0;
    virtual void swapPads (int a, int b) = 0;
    virtual void copyPad (int from, int to) = 0;
    virtual void clearPads (juce::Array<int> pads) = 0;

    virtual int getNumberOfVisiblePads() = 0;

    /** The palette colour (ARGB) of a pad number: entry index % 16. */
    virtual juce::uint32 getPadColour (int index) = 0;

    virtual bool isAnyPadSolo() = 0;

    /** The sampler's reaction to every message it broadcasts. A panel that renamed or renumbered
        pads calls it directly: it marks the pads' note names as changed, and the processor tells
        the host at its next timer tick. Message thread. */
    virtual void actionListenerCallback (const juce::String& message) = 0;

    virtual juce::ThreadPool& getThreadPool() = 0;
    virtual float getLoadingProgress (int pad, int mapping) = 0;
    virtual float getPadLoadingProgress (int pad) = 0;

    virtual KivInputRecorder& getInputRecorder() = 0;
    virtual ViewState& getViewState() = 0;
};
