#pragma once

#include "interfaces/IProgramSelector.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

/*  MIDI program changes for the block processing: on the message thread they load the preset at
    that position of the preset listing (through the engine); while the host renders offline
    the audio thread applies them inside the block, so that the new kit sounds from the event's
    sample on, without ever reading a file or waiting for a lock there.

    For that, a worker thread of its own reads ahead: it lists the preset folder (bounded,
    cancellable) and reads and parses the presets around the current one (the one before, the
    current, the one after) and the first, which is what hosts send at the start of a render.
    The audio thread takes a copy of a prepared document when the program asked for is among
    them and the processor's state lock is free at that moment (try-locks only); otherwise it
    returns false and the program is loaded by the message thread's 20 ms timer, which suspends
    the processing for it, so it takes effect right after the block.

    Threads and locks: refresh and selectProgram on the message thread; selectProgramAtOnce on
    the audio thread; run on the worker. `requestLock` and `preparedLock` are leaves (nothing else
    is taken while one is held); the audio thread only try-locks them and the state lock. The
    destructor asks the worker to stop and waits for it: its listing and reads stop between
    entries, and only regular files of bounded size are read, so it never hangs on a FIFO. */
class KivProgramChanges : public IProgramSelector,
                          private juce::Thread
{
public:
    /** Applies a parsed preset document as loading the file at that path would, all pads at
        once; called on the audio thread holding the state lock. */
    using ApplyPreset = std::function<void (const juce::String& path, std::unique_ptr<juce::XmlElement> document)>;

    /** presetPath: the processor's current preset path (any thread). onMessageThread: the
        engine's own program selection (lists and loads on the message thread). */
    KivProgramChanges (IProgramSelector& onMessageThread, std::function<juce::String()> presetPath,
                       juce::CriticalSection& stateLock, ApplyPreset apply);
    ~KivProgramChanges() override;

    void selectProgram (int index) override;
    bool selectProgramAtOnce (int index) override;

    /** Message thread, every 20 ms: when the preset path has changed since the last read-ahead,
        asks the worker to read ahead again. */
    void refresh();

    /** Message thread or tests: asks for a read-ahead now. */
    void readAhead();

    /** True once the worker has prepared the presets around the current path. */
    bool isReadAheadDone() const;

    /** Presets larger than this are not read ahead (they are loaded on the message thread). */
    static constexpr juce::int64 maxPresetBytes = 64 * 1024 * 1024;

private:
    struct Prepared
    {
        int program = -1;
        juce::String path;
        std::unique_ptr<juce::XmlElement> document;
    };

    void run() override;
    void prepareAround (const juce::String& currentPath);
    bool newRequestOrExit() const;

    IProgramSelector& onMessageThread;
    std::function<juce::String()> presetPath;
    juce::CriticalSection& stateLock;
    ApplyPreset apply;

    juce::String lastRequestedPath;   // message thread

    mutable juce::CriticalSection requestLock;
    juce::String requestedPath;
    bool requestPending = false;

    mutable juce::CriticalSection preparedLock;
    std::vector<Prepared> prepared;
    bool readAheadDone = false;

    JUCE_DECLARE_NON_COPYABLE (KivProgramChanges)
};
