#pragma once

#include "model/params/AudioProcessorDummy.h"
#include "model/params/ITreeStateWrapper.h"
#include "model/params/KivMappingParameterTree.h"
#include "model/params/KivParameterIndex.h"
#include "model/KivSharedText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class IKivSampler;
class KivPad;

/*  The single owner of every parameter and of the kit state in which pad snapshots and sample
    paths travel.

    Two trees: `hostTree`, the value-tree state on the processor the host sees (global,
    voice-group and pad parameters), and `noHostTree` on `dummyProcessor`, which no host sees
    (the 45 056 mapping parameters and the two preset-step switches), so that they stay out of
    the host's list. Every lookup tries the host tree first and the other after it. The second
    tree is no value-tree state: it keeps only what the kit's undo history needs of one (see
    KivMappingParameterTree), which a value-tree state of 45 000 parameters made the largest
    part of an instance's memory and construction.

    Threads: both trees and `createdParameters` are complete when the constructor returns and
    never change, so any thread may look parameters up. Parameter values are set from the message
    thread, the host's automation threads and, offline, the audio thread; listeners run on the
    thread that sets the value. The kit's state properties (kitState) are written by the message
    thread and by host threads restoring the state, under kitStateLock. The undo manager and the
    option flags belong to the message thread.
*/
class Params : public ITreeStateWrapper
{
public:
    /** Builds both trees and the initial pad snapshots and sample paths. Runs inside the
        processor's construction, before any other thread can reach the store; the second tree
        records nothing until startRecording(). */
    explicit Params (juce::AudioProcessor& processor);
    ~Params() override;

    //==============================================================================
    /** The host tree's parameter with that identifier, else the mapping tree's, else null. */
    juce::RangedAudioParameter* getParameter (juce::String id) override;

    /** Starts writing changes of the mapping parameters into the undo history. Called once the
        processor's construction has finished. */
    void startRecording();

    /** Constant-time lookup of any parameter of every tree. */
    const KivParameterIndex& getIndex() const { return *parameterIndex; }
    /** The same, for listeners that register through its entries. */
    KivParameterIndex& getIndex() { return *parameterIndex; }

    /** Normalised value; 0 for an identifier that names no parameter. */
    float getParameterValue (juce::String id);
    /** Value in the parameter's own units; 0 for an identifier that names no parameter. */
    float getParameterRealValue (juce::String id);
    /** Always notifies the host and the listeners; ignored for an unknown identifier. */
    void setParameterValue (juce::String id, float normalised);

    /** Copies the parameter's value into its tree now, in the current undo transaction, when the
        tree holds another: a value set without notification (a sample window the engine put
        back in order) or one the tree's timer has not copied yet. An action that is undone as
        one step calls it first, so that its undo gives back what the parameter held. Message
        thread; ignored for an unknown identifier. */
    void storeParameterValue (juce::String id);

    /** Value in the parameter's units. Changes of less than 0.0001 of the normalised range are
        dropped, so applying a whole pad leaves its unchanged parameters silent. */
    void setPadParameter (juce::String stem, int pad, float value);
    void setMappingParameter (juce::String stem, int pad, int mapping, float value);

    /** A value read from a kit document: in the parameter's units from document version 12 on,
        normalised below. */
    void setParameterFromState (juce::RangedAudioParameter* parameter, float value);

    /** Sets one pad parameter from the attribute named by the stem (exact case) of a pad element;
        a missing attribute sets the parameter back to its default. */
    void loadPadParameter (const juce::XmlElement& padElement, const juce::String& stem, int pad);

    //==============================================================================
    /** Registers on the parameter with that identifier; never twice; nothing for an unknown one.
        The listener is called like a value-tree state's: on the changing thread, in the
        parameter's units. */
    void addParameterListener (juce::String id, juce::AudioProcessorValueTreeState::Listener* listener);
    void removeParameterListener (juce::String id, juce::AudioProcessorValueTreeState::Listener* listener);

    //==============================================================================
    /** Stores a new sample request in the mapping's "path" property; the engine turns each write
        into a load. Undoable only when asked and no undo or redo is running. A path whose names
        are not all UTF-8 (KivFileNameText) is never stored: the callers refuse it with a message. */
    void setSamplePath (int pad, int mapping, juce::String path,
                        bool readMetaData, bool notify, bool purgeUnused, bool undoable);

    /** Stores a snapshot of the pad in its "padstate" property, always undoably (unless an undo
        or redo is running). listenerToExclude (may be null) is not told of this write, but is of
        its undo and redo. */
    void storePadState (const KivPad& pad, juce::ValueTree::Listener* listenerToExclude);

    /** The file last asked for on the mapping (its "path" property), whether or not its load has
        ended; empty when none. Unlike the mapping's own path, which a loading job sets only when
        it starts, this never shows a transient value. Any thread. */
    juce::String getRequestedSamplePath (int pad, int mapping) const;

    /** Gives a mapping a new sample with its sample window reset to the whole file. */
    void assignSampleToMapping (int pad, int mapping, juce::String path);

    //==============================================================================
    /** True when a preset, pad or init load must leave this parameter alone. onlyPad >= 0
        protects everything but that pad's parameters. The controller map's lock ("midiclock")
        is always protected. */
    bool isParameterProtected (juce::RangedAudioParameter* parameter, bool respectLock,
                               IKivSampler& sampler, int onlyPad);

    /** Puts a pad's non-parameter state back to a fresh pad (one mapping, palette colour, no
        name, no samples, slices, spline or EQ settings). Leaves a locked pad alone when asked. */
    void resetPad (IKivSampler& sampler, int pad, bool respectLock);

    //==============================================================================
    /** Empties the undo history. The history belongs to the message thread; called elsewhere (a
        preset loaded by a program change while the host renders offline) it is emptied there
        soon after. */
    void clearUndoHistory();

    /** A kit load (a state restore, a preset with its posted pad steps, an SFZ import with its
        posted steps) replaces the whole kit and leaves nothing to undo: undoing what it wrote
        would empty the pads it filled and bring back settings of the kit it replaced. Loads
        bracket themselves with these through KivKitLoadScope; calls pair up, may nest and come
        from any thread. While a load runs, sample paths and pad snapshots are written without
        undo, and the processor's undo and redo do nothing. When the last one ends, the history forgets
        everything (forgetKitLoads): at once on the message thread, else once the message thread
        has taken the ended load (takeEndedKitLoad). */
    void beginKitLoad();
    void endKitLoad();

    /** True from the start of a kit load until the history has forgotten it. Any thread. */
    bool isLoadingKit() const;

    /** True once for a kit load that ended on another thread and that the history has not
        forgotten yet. The message thread takes it before it delivers the work such a load flagged
        for it (a sample request made again), then calls forgetKitLoads. */
    bool takeEndedKitLoad();

    /** Message thread: writes every parameter change that the trees' timers have not recorded
        yet into the history now, in the current transaction. Undo and redo call it first, so
        that an undo pressed right after an edit also takes back the edit's values. */
    void recordPendingChanges();

    /** Message thread. Unless a kit load runs (its end comes back here), empties the history
        and takes every parameter value as recorded without recording it, so that the trees'
        timers, which copy new values into the history later, find nothing of the load left to
        record. */
    void forgetKitLoads();

    /** The host-visible layout; every parameter made is appended to createdParameters. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Adds the 8 mapping groups of one pad to the dummy processor (and to createdParameters). */
    void createMappingParameters (juce::AudioProcessor& mappingProcessor, int pad);

    //==============================================================================
    juce::AudioProcessor& processor;
    /** The processor of noHostTree: its parameter list is the mapping parameters in creation
        order, then "presetdown" and "presetup". */
    std::unique_ptr<AudioProcessorDummy> dummyProcessor;

    /** Undo history of the kit, shared by both trees and the state properties. */
    juce::UndoManager undoManager { 200000, 10 };

    /** The kit's own state properties: each pad's snapshot ("padstate") and each mapping's
        sample request ("path"); the engine listens to it. It is a tree of its own, apart from
        the parameter trees: JUCE's value-tree states flush parameter values into their trees on
        their timers on the message thread, every write to a tree walks the listener list of its
        root, and a JUCE listener list walked by two threads at once is damaged for good (it
        links the walks in progress). A host thread restoring the state writes these properties
        while the message thread may be flushing, so they must not share a root with them.
        Every access holds kitStateLock. */
    juce::ValueTree kitState { "KIV-Beat Kit" };

    /** Held around every write and read of kitState, so that no two threads ever walk its
        listeners at once: setSamplePath, storePadState and the sample-path reads take it, undo
        and redo (which replay its writes) are run under it. Recursive, since its listeners
        write it again. Taken after the processor's state lock, before the callback lock and
        the sampler's locks, which its listeners take. */
    juce::CriticalSection kitStateLock;

    std::unique_ptr<juce::AudioProcessorValueTreeState> hostTree;
    std::unique_ptr<KivMappingParameterTree> noHostTree;

    /** Every parameter of every tree in creation order (not owned): 2194 host parameters, the
        45056 mapping parameters, then "presetdown" and "presetup". Walk it to visit all. */
    juce::Array<juce::RangedAudioParameter*> createdParameters;

    /** Written by kit loads on whichever thread runs them (see KivSharedText), read anywhere. */
    KivSharedText presetName { "Default" };
    KivSharedText presetPath;

    /** True only while presetPath names a file that the user has loaded or saved as a preset in
        this session. A path restored with the plug-in state comes from a project that may have
        been written on another machine or by hand: it is shown, and presets are still listed
        beside it, but nothing may write files there (saving beside the preset, copying samples
        into the preset's folder) until this is set. The state restore clears it; loading or
        saving a preset file sets it. Written with presetPath, by the same loads. */
    std::atomic<bool> presetPathChosenByUser { false };

    /** "version" of the document being loaded; 12 and above store values in their own units. */
    int stateVersion = 1;

    bool missingSamplesDismissed = false;

    /** Written by the audio thread, read by the message thread (texts, tempo queries). */
    std::atomic<float> hostTempo { 100.0f };

    // Options of the editor's menu; not saved, message thread only.
    bool lockMidiNoteMapping = false;
    bool lockPadNames = false;
    bool lockPadOutputs = false;

    /** Mirrors "panelmode"; written by the engine's listener, read by the audio thread. */
    std::atomic<bool> panelMidiMode { false };

private:
    // Declared last: it stops listening to the trees' processors before the trees go.
    std::unique_ptr<KivParameterIndex> parameterIndex;

    void storeInitialState();
    juce::UndoManager* undoManagerUnlessUndoing();
    void storeHostValues (juce::UndoManager* recordIn);

    // The kit loads running (in steps of kitLoadStep) and, in the lowest bit, whether the last
    // one ended off the message thread and is still to be forgotten there. One atomic, so that no
    // thread ever sees a load that has stopped running but is not yet marked as ended (an undo
    // in that moment would take back what the load wrote).
    static constexpr int kitLoadStep = 2, kitLoadEndedBit = 1;
    std::atomic<int> kitLoads { 0 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (Params)

    // Made here, on the constructing thread: kit loads on other threads take weak references to
    // the store later, and making the first one is not safe on two threads at once.
    const juce::WeakReference<Params> self { this };
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Params)
};
