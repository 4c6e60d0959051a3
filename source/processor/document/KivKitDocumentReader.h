#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

class Params;
class IKivSampler;
class KivMidiMap;
class KivPresetLoader;

/*  Reads kit documents back into the model: the plug-in state that the host restores, preset
    files, and pad files. A kit load resets the kit (keeping what the lock options and locked pads
    protect), reads the document's global values, controller map and voice groups, and hands the
    pad elements to the preset loader: all at once for the plug-in state, one per message-loop turn
    for a preset. A kit load leaves nothing to undo (KivKitLoadScope); a pad load is undone as one
    step that gives the whole pad back, its samples included.

    Whether samples are missing is decided while the document is read, from the same file search
    that finds moved samples: the answer does not wait for the loading jobs, so it does not depend
    on whether the worker threads have run yet, nor on flags left over from the kit before. So is
    whether a file that is found can be opened at all (this user may not read it, it is empty, it is
    no regular file). Whether a file that opens holds audio (random bytes named ".wav", an ".m4a",
    a scrambled file that does not decipher) only its decode tells, on a loading worker. Both kinds
    are told once per load, each file with its reason, in one problem ("KIV-Beat: Sample not
    loaded"), once the load's last pad is read and its samples' loads have ended (see
    IKivSampler::tellUnloadedSamples); their mappings keep the path, they are not missing, and no
    search for moved samples looks for them.

    A preset path restored with the plug-in state is kept for display only
    (Params::presetPathChosenByUser is cleared): it comes from a project that may have been written
    elsewhere, so it must not become a place that files are written to.

    Holds references only; the processor may build one for each call. Threads: the message thread,
    or the host's thread while it restores the plug-in state. The kit-level part of a load holds
    the processor's state lock and the sampler's busy count (audio is suspended meanwhile). */
class KivKitDocumentReader
{
public:
    /** Shows the user that samples of a restored state are missing; given their stored paths.
        Called on the thread that restores the state, once the load is complete. */
    using MissingSamplesAlert = std::function<void (const juce::StringArray& missingSamplePaths)>;

    /** Tells the user that a state was refused, and why: a title and a text. Called on the thread
        that restores the state. */
    using ProblemReport = std::function<void (const juce::String& title, const juce::String& text)>;

    static inline const juce::String stateRefusedTitle { "KIV-Beat: Kit not restored" };
    static inline const juce::String padFileRefusedTitle { "KIV-Beat: Pad file not loaded" };

    static inline const juce::String missingSamplesTitle { "KIV-Beat: Missing samples" };
    static inline const juce::String missingSamplesMessage { "KIV-Beat missing samples alert :(" };

    /** engineStateListener: the engine's listener of the kit state, which must not hear the
        snapshots of pads read here again (null when there is no engine). sampleDirectory: the
        "sampledirectory" setting, where moved samples are also searched for. */
    KivKitDocumentReader (Params& params, IKivSampler& sampler, KivMidiMap& midiMap,
                          juce::ValueTree::Listener* engineStateListener, KivPresetLoader& loader,
                          juce::CriticalSection& stateLock, juce::String sampleDirectory,
                          MissingSamplesAlert showMissingSamplesAlert = {}, ProblemReport reportProblem = {});

    /** Restores the plug-in state from the host's byte block. A block that is malformed, or whose
        text is not a kit document, changes nothing: the kit stays as it was and the problem is
        reported (an empty block, which holds nothing to restore, is passed over silently). When
        samples of the restored kit are missing, the alert is called. */
    void setStateInformation (const void* data, int sizeInBytes);

    /** Reads a kit document (null or another root: the kit is only reset). documentPath: the
        full path of the document's file, empty for the plug-in state; the preset path is then
        taken from the document, otherwise it is the caller's business. With asynchronous set the
        pads after the first are read one per message-loop turn. */
    void loadStateFromXml (std::unique_ptr<juce::XmlElement> document, const juce::String& documentPath,
                           bool asynchronous);

    /** Loads a pad file's element into pad 0..63: the pad's parameters back to their defaults,
        then its sound from the element; its note, output, voice group and choke are not taken
        from the file, and the undo history is kept. A negative pad resets every pad and reads the
        element into none. A null element (a file that did not parse) changes nothing, and so does an
        element other than a pad (a kit document saved under a pad file's name would otherwise
        reset the pad and read nothing into it), which is reported. */
    void loadPad (std::unique_ptr<juce::XmlElement> padElement, int pad, const juce::String& filePath);

    /** Sets the parameter with that full identifier from the attribute of the same name, or to
        its default when the attribute is absent, in the units of Params::stateVersion. Does
        nothing when no parameter has the identifier. */
    static void readParameterAttribute (Params& params, const juce::XmlElement& element, const juce::String& id);

private:
    juce::StringArray loadKit (std::unique_ptr<juce::XmlElement> document, const juce::String& documentPath,
                               bool asynchronous);
    void readDocument (const juce::XmlElement& root, const juce::String& documentPath, bool asynchronous);
    void clearSamplesOfUnlockedPads();
    // An unlocked pad's sample paths, emptied in the undo history (when it records).
    void clearSamplesUndoably (int pad);
    void readControllerMap (const juce::XmlElement& root);
    void readVoiceGroups (const juce::XmlElement& root);
    juce::StringArray getMissingSamplesOfLockedPads();

    Params& params;
    IKivSampler& sampler;
    KivMidiMap& midiMap;
    juce::ValueTree::Listener* engineStateListener;
    KivPresetLoader& loader;
    juce::CriticalSection& stateLock;
    const juce::String sampleDirectory;
    MissingSamplesAlert showMissingSamplesAlert;
    ProblemReport reportProblem;
};
