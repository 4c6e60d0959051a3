/*
 * Reuses the last recursive preset listing while every folder it walked keeps the stamp it had,
 * and otherwise walks again. The walk stamps each folder it reads, and it replaces the kept walk
 * only when all of them had settled before the walk began and the walk was not stopped.
 */
#include "processor/KivPresetListingCache.h"

#include "engine/KivPresetFiles.h"

KivPresetListingCache::Listing KivPresetListingCache::list (const juce::String& folderPath,
                                                            const std::function<bool()>& shouldStop)
{
    std::shared_ptr<const Walk> previous;
    {
        // The shared pointer is copied under the lock, so the stamp checks below run without it
        // and the copy stays alive even if another thread replaces the kept walk.
        const juce::ScopedLock sl (lock);
        previous = last;
    }

    if (previous != nullptr && previous->folderPath == folderPath && isUnchanged (*previous))
        return previous->files;

    auto walk = std::make_shared<Walk>();
    walk->folderPath = folderPath;

    // Taken before any folder is read, so a folder that changes during the walk fails the settle
    // check.
    const auto began = KivFileStamp::nowNs();
    // With the default 3000 ms, the margin is 3,000,000,000 ns.
    const auto marginNs = (juce::int64) settleMs.load() * 1000000;
    bool settled = true;
    bool stopped = false;

    const auto stop = [&shouldStop, &stopped]
    {
        // Once stop is true, shouldStop is not asked again, and the flag lets the check below
        // refuse to keep a cut-short walk.
        stopped = stopped || (shouldStop && shouldStop());
        return stopped;
    };

    auto files = listPresetFiles (folderPath, true, stop, [&] (const juce::File& folder)
    {
        const auto stamp = KivFileStamp::of (folder);
        settled = settled && stamp.hasSettledBefore (began, marginNs);
        walk->folders.emplace_back (folder, stamp);
    });

    // Counted for every walk, kept or not.
    ++walks;
    walk->files = std::make_shared<const juce::Array<juce::File>> (std::move (files));

    // A folder that is not there (or no folder path at all) is walked again every time: nothing
    // stamped would show it appearing.
    if (settled && ! stopped && ! walk->folders.empty())
    {
        const juce::ScopedLock sl (lock);
        last = walk;
    }

    return walk->files;
}

bool KivPresetListingCache::isUnchanged (const Walk& walk)
{
    for (const auto& [folder, stamp] : walk.folders)
        if (KivFileStamp::of (folder) != stamp)
            return false;

    return true;
}
