#pragma once

#include "interfaces/IProgramSelector.h"
#include "processor/KivFileStamp.h"
#include "processor/KivPresetListingCache.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/*  MIDI program changes: the preset at that position of the preset listing is loaded. In real
    time the audio thread queues the program and the message thread loads it (the MIDI
    processor's 20 ms timer). While the host renders offline the program takes effect at its
    sample: the audio thread loads the kit itself, all pads at once, and waits for its samples
    (loadAtOnce, see KivOfflineKitWait), so an export is the same every time.

    The position counts in the folder as it is when the program is loaded: the thread that loads
    it (message thread, or audio thread offline) takes the listing afresh, so that presets
    deleted (renamed to ".deleted" by the preset browser), added or renamed since move the
    numbers at once, whatever the worker below had done by then. Afresh means checked, not
    walked: the listing the worker or an earlier change walked is reused while none of the
    folders it read has changed (KivPresetListingCache), which costs a stat per folder instead
    of a walk of the whole library.

    To keep a load short, a worker thread of its own reads ahead: it lists the preset folder
    (bounded, cancellable) and reads and parses the presets around the current one (the one
    before, the current, the one after) and the first, which is what hosts send at the start of
    a render, each with its file's stamp. A load takes a prepared document when the file the
    fresh listing gives that number is one of them and its stamp is unchanged (the same file,
    not written since); otherwise the file is read then. A file that changed a moment before the
    worker came to it is left for the load to read: a file system's coarse clock could hide a
    second write in the same tick.

    Threads and locks: refresh and selectProgram on the message thread; run on the worker.
    `requestLock` and `preparedLock` are leaves (nothing else is taken while one is held). The
    destructor asks the worker to stop and waits for it with no time limit (a thread killed at a
    limit takes the host down): its listing and reads stop between entries, and only regular
    files of bounded size are read, so it never hangs on a FIFO. */
class KivProgramChanges : public IProgramSelector,
                          private juce::Thread
{
public:
    /** Applies a parsed preset document as loading the file at that path would; called on the
        message thread. */
    using ApplyPreset = std::function<void (const juce::String& path, std::unique_ptr<juce::XmlElement> document)>;

    /** Loads the preset file at that path as the preset browser does (reads it, reports a file
        it cannot load); called on the message thread. */
    using LoadPreset = std::function<void (const juce::String& path)>;

    /** presetPath: the processor's current preset path (any thread). load: the processor's own
        preset load, for a program that was not read ahead. */
    KivProgramChanges (LoadPreset load, std::function<juce::String()> presetPath, ApplyPreset apply);
    ~KivProgramChanges() override;

    void selectProgram (int index) override;

    /** The audio thread's call while the host renders offline: loadAtOnce (index); false (the
        program is then queued for the message thread) when it is empty or did not load. */
    bool selectProgramAtOnce (int index) override;

    /** Loads the program on the calling thread and waits for the kit (the processor's offline
        load); false when it could not load it there. Set once, before any block. */
    std::function<bool (int index)> loadAtOnce;

    /** The preset at a position of the listing made now, for a load on the calling thread, which
        may read files: the document read ahead (a copy) when it is still that file's, or else the
        file read now. No such position: file is empty. A file that holds no kit: document is null
        and result says why. */
    struct Program
    {
        juce::File file;
        std::unique_ptr<juce::XmlElement> document;
        juce::Result result = juce::Result::ok();
    };

    Program findProgram (int index) const;

    /** Message thread, every 20 ms: when the preset path has changed since the last read-ahead,
        asks the worker to read ahead again. */
    void refresh();

    /** Message thread or tests: asks for a read-ahead now. */
    void readAhead();

    /** True once the worker has prepared the presets around the current path. */
    bool isReadAheadDone() const;

    /** The listings program changes count in (tests and benchmarks: walks made, settle time). */
    KivPresetListingCache& getListings() noexcept { return listings; }

    /** Presets larger than this are not read ahead (they are loaded on the message thread). */
    static constexpr juce::int64 maxPresetBytes = 64 * 1024 * 1024;

    /** How long before the worker reads a preset its file must have last changed for the worker
        to keep what it read: more than the coarsest clock a file system stamps changes with
        (FAT's two seconds). Tests set 0, so that presets they have just written are kept. */
    static constexpr int defaultSettleMs = 3000;
    void setSettleTime (int milliseconds) { settleMs = milliseconds; }

private:
    struct Prepared
    {
        juce::String path;
        KivFileStamp stamp;   // of the file as it was read
        std::unique_ptr<juce::XmlElement> document;
    };

    void run() override;
    void prepareAround (const juce::String& currentPath);
    bool newRequestOrExit() const;

    /** The file at that position of the listing made now; empty when there is none. */
    juce::File listedAt (int index) const;

    /** A copy of the document read ahead for that file, when the file is still the one it was
        read from; else null. One stat of the file. */
    std::unique_ptr<juce::XmlElement> preparedDocumentFor (const juce::File& file) const;

    LoadPreset load;
    std::function<juce::String()> presetPath;
    ApplyPreset apply;

    // Shared by the loading threads and the worker; thread-safe on its own.
    mutable KivPresetListingCache listings;

    juce::String lastRequestedPath;   // message thread
    std::atomic<int> settleMs { defaultSettleMs };

    mutable juce::CriticalSection requestLock;
    juce::String requestedPath;
    bool requestPending = false;

    mutable juce::CriticalSection preparedLock;
    std::vector<Prepared> prepared;
    bool readAheadDone = false;

    JUCE_DECLARE_NON_COPYABLE (KivProgramChanges)
};
