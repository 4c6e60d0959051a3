#pragma once

#include "model/KivStringHash.h"
#include "model/KivUniqueStrings.h"
#include "model/samples/KivNamedSamples.h"

#include <juce_core/juce_core.h>

#include <unordered_map>

/*  The samples that loading work could not load, gathered over a run of it and handed out once,
    when the run ends: a kit load queues hundreds of loading jobs, and the user is told what it
    could not load in one message, not one a file. A run lasts while any of its parts is open: a
    loading job from being queued until it ends, a kit load's busy bracket (its pads read and
    their jobs queued) from its start to its end, a preset's hold from its first pad to its last.

    Two kinds are gathered. Files refused for lack of memory (any load that does not purge).
    And what kit loads name that will not play: the files their readers found but could not open
    (handed in as the lines the user reads), and of the files they could open, those in which
    the run's loads found no audio, with the decoder's reason. A decode failure of a file no kit
    load named (a pad copied, an undo) is not told: the user met that file when it was chosen.

    What is gathered is kept in hash sets and maps: a run gathers as many entries as its kits
    name samples, and each costs the same however many came before.

    Any thread (jobs are queued on the message thread or a host's, and end on the pool's
    workers); guarded by its own lock, which is never held while anything else is called. */
class KivLoadRefusals
{
public:
    /** A part of the run opens; it must call end however it ends. */
    void begin();

    /** A file was refused for lack of memory. */
    void refused (const juce::String& path);

    /** A load of the run found no audio in the file it opened; why, in the user's words. */
    void failedToDecode (const juce::String& path, const juce::String& why);

    /** What a kit load names that may not play (see KivNamedSamples), after what the run's
        earlier loads named. */
    void named (const KivNamedSamples& samples);

    struct Told
    {
        juce::StringArray forMemory;   // paths, each once, in the order refused
        juce::StringArray unreadable;  // lines, once each, in the order the files were named: a
                                       // reader's own for a file it could not open, the decoder's
                                       // reason for a file that opened but did not decode
    };

    /** A part of the run has ended. When it was the last one open, what was gathered since the
        last hand-out; otherwise nothing. */
    Told end();

private:
    juce::CriticalSection lock;
    int open = 0;
    KivUniqueStrings memoryPaths;
    KivNamedSamples namedSamples;
    std::unordered_map<juce::String, juce::String, KivStringHash, KivStringHash::Equal> decodeFailures;   // path -> why
};
