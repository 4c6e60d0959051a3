#pragma once

#include "processor/KivFileStamp.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

/*  The recursive preset listing of a folder (listPresetFiles), kept while the folders it walked
    are as they were. Adding, removing or renaming an entry changes its folder's stamp (the
    folder's modification and change times), so a listing whose folders all have the stamps they
    had when the walk read them holds the files there now: checking that is one stat per folder,
    where a walk costs several system calls per entry.

    A walk is kept only when every folder it read had settled before it began (see
    KivFileStamp::hasSettledBefore): a second change within a tick of the file system's clock
    would leave a folder's stamp as it was. A walk asked to stop early is not kept either.

    Any thread (the message thread, the read-ahead worker, the audio thread offline). `lock` is a
    leaf that guards only the pointer to the last walk, never held across file access; a walk,
    once kept, is never changed. */
class KivPresetListingCache
{
public:
    using Listing = std::shared_ptr<const juce::Array<juce::File>>;

    /** The listing of that folder: the last walk's when it was of that folder and none of its
        folders has changed since, else a new walk. Never null. */
    Listing list (const juce::String& folderPath, const std::function<bool()>& shouldStop = {});

    /** How many walks list has made (tests and benchmarks see from it whether a listing was reused). */
    int getNumWalks() const noexcept { return walks.load(); }

    /** How long before a walk its folders must have last changed for the walk to be kept: more
        than the coarsest clock a file system stamps changes with (FAT's two seconds). Tests that
        see a listing reused set less, and wait for their folders to settle. */
    static constexpr int defaultSettleMs = 3000;
    void setSettleTime (int milliseconds) { settleMs = milliseconds; }

private:
    struct Walk
    {
        juce::String folderPath;
        std::vector<std::pair<juce::File, KivFileStamp>> folders;   // as stamped before they were read
        Listing files;
    };

    static bool isUnchanged (const Walk& walk);

    mutable juce::CriticalSection lock;
    std::shared_ptr<const Walk> last;

    std::atomic<int> walks { 0 };
    std::atomic<int> settleMs { defaultSettleMs };
};
