/*
 * Finds every preset file under a folder on a one-thread pool, reads each file's metadata and
 * hands the finished list to the message thread. A generation counter ties each walk to the
 * start() call that launched it: start() and the destructor raise it, the job checks it to stop
 * early and again before storing, and takeResult() only gives out a result of the current
 * generation. The result is shared under resultLock, and onFinished only signals that takeResult()
 * now has something.
 */
#include "editor/browsers/KivPresetCatalogue.h"

#include "model/KivWorkerHold.h"

#include <climits>
#include <cstdlib>
#include <set>
#include <string>

namespace
{
    // The real path of a folder (links resolved), used to recognise a folder already walked.
    std::string canonicalPath (const juce::File& folder)
    {
        // realpath with a null buffer allocates the result, which must be released with free; it
        // returns null when the folder cannot be resolved.
        if (char* resolved = ::realpath (folder.getFullPathName().toRawUTF8(), nullptr))
        {
            std::string result (resolved);
            std::free (resolved);
            return result;
        }

        // An empty string marks a folder whose real path could not be found.
        return {};
    }
}

class KivPresetCatalogue::Job : public juce::ThreadPoolJob
{
public:
    Job (KivPresetCatalogue& c, int g, juce::File folder, juce::String ext, juce::StringArray keys)
        : juce::ThreadPoolJob ("preset catalogue"), catalogue (c), jobGeneration (g),
          presetsFolder (std::move (folder)), extension (std::move (ext)), favoriteKeys (std::move (keys))
    {
    }

    JobStatus runJob() override
    {
        // True once the pool asks the job to exit or once a later start() or the destructor has
        // raised the generation.
        const auto stop = [this] { return shouldExit() || catalogue.generation.load() != jobGeneration; };
        KivWorkerHold<KivPresetCatalogue>::at ([this] { return shouldExit(); });

        Result result;
        result.generation = jobGeneration;
        const auto files = findPresetFiles (presetsFolder, extension, stop, result.truncated);
        result.entries = buildEntries (files, presetsFolder, favoriteKeys, stop, result.problems);

        // A stopped walk's partial list is dropped rather than shown.
        if (stop())
            return jobHasFinished;

        {
            std::lock_guard<std::mutex> lock (catalogue.resultLock);

            // Checked again under the lock: start() raises the generation before it takes the lock
            // to clear the result, so a newer call either is seen here or clears what this job
            // stores.
            if (catalogue.generation.load() != jobGeneration)
                return jobHasFinished;

            catalogue.finished = std::move (result);
            catalogue.hasResult = true;
        }

        // Runs on the worker thread, after the lock is released.
        if (catalogue.onFinished)
            catalogue.onFinished();

        return jobHasFinished;
    }

private:
    KivPresetCatalogue& catalogue;
    const int jobGeneration;
    const juce::File presetsFolder;
    const juce::String extension;
    const juce::StringArray favoriteKeys;
};

KivPresetCatalogue::KivPresetCatalogue (std::function<void()> callback)
    : onFinished (std::move (callback))
{
}

KivPresetCatalogue::~KivPresetCatalogue()
{
    // Raising the generation makes a running job's stop check fail at its next entry.
    ++generation;

    if (pool != nullptr)
    {
        // The walk stops at its next entry once asked; waited for without a limit.
        pool->stop();
        pool.reset();
    }
}

int KivPresetCatalogue::start (const juce::File& presetsFolder, const juce::String& extension, const juce::StringArray& favoriteKeys)
{
    const int newGeneration = ++generation;

    {
        std::lock_guard<std::mutex> lock (resultLock);
        hasResult = false;
        finished = {};
    }

    // Ask a running walk to stop without waiting for it: the pool has one thread, so the new job
    // runs after it, and the stale walk's result is dropped by its generation in any case.
    if (pool == nullptr)
        pool = std::make_unique<KivThreadPool> (1);

    pool->removeAllJobs (true, 0);
    // The pool deletes the job once it has finished.
    pool->addJob (new Job (*this, newGeneration, presetsFolder, extension, favoriteKeys), true);
    return newGeneration;
}

bool KivPresetCatalogue::takeResult (Result& result)
{
    std::lock_guard<std::mutex> lock (resultLock);

    // A result left by an older walk is not handed out.
    if (! hasResult || finished.generation != generation.load())
        return false;

    result = std::move (finished);
    finished = {};
    hasResult = false;
    return true;
}

juce::Array<juce::File> KivPresetCatalogue::findPresetFiles (const juce::File& presetsFolder, const juce::String& extension,
                                                           const std::function<bool()>& shouldStop, bool& truncated)
{
    juce::Array<juce::File> files;
    truncated = false;

    if (! presetsFolder.isDirectory())
        return files;

    const auto pattern = "*." + extension;
    std::set<std::string> seen;
    // Taking folders from the end makes the walk depth first; the root is depth 0 and each
    // subfolder one more.
    juce::Array<std::pair<juce::File, int>> pending;
    pending.add ({ presetsFolder, 0 });
    seen.insert (canonicalPath (presetsFolder));

    while (! pending.isEmpty())
    {
        if (shouldStop())
            return files;

        const auto [folder, depth] = pending.removeAndReturn (pending.size() - 1);

        // A folder that vanished during the walk simply yields nothing.
        for (const auto& item : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto& file = item.getFile();

            if (item.isDirectory())
            {
                // Folders whose names start with a dot are skipped without marking the list
                // truncated.
                if (file.getFileName().startsWithChar ('.'))
                    continue;

                // With maxDepth 2, a folder at depth 2 still has its files listed, but its
                // subfolders are skipped and the walk is reported truncated.
                if (depth + 1 > maxDepth)
                {
                    truncated = true;
                    continue;
                }

                const auto real = canonicalPath (file);

                // Skips folders that cannot be resolved and any folder reached a second time, for
                // example through a link back to a parent.
                if (real.empty() || ! seen.insert (real).second)
                    continue;

                pending.add ({ file, depth + 1 });
            }
            else if (file.getFileName().matchesWildcard (pattern, true))
            {
                if (files.size() >= maxFiles)
                {
                    truncated = true;
                    // Leaves only this folder; later folders break at their first match as well,
                    // since the list stays full.
                    break;
                }

                files.add (file);
            }
        }
    }

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        // Natural, case-insensitive order, so "Pad 2" sorts before "Pad 10".
        return a.getFullPathName().compareNatural (b.getFullPathName(), false) < 0;
    });

    return files;
}

juce::Array<KivPresetEntry> KivPresetCatalogue::buildEntries (const juce::Array<juce::File>& files, const juce::File& presetsFolder,
                                                            const juce::StringArray& favoriteKeys,
                                                            const std::function<bool()>& shouldStop, juce::StringArray& problems)
{
    juce::Array<KivPresetEntry> entries;
    entries.ensureStorageAllocated (files.size());

    for (int i = 0; i < files.size(); ++i)
    {
        // Entries built so far are returned, and runJob then drops them.
        if (shouldStop())
            break;

        // The index is the file's position in the sorted list.
        auto entry = KivPresetEntry::fromFile (files.getReference (i), presetsFolder, i);

        // A failed metadata read is recorded with the file's path, and the entry is still kept.
        if (const auto problem = entry.readMetadata(); problem.isNotEmpty())
            problems.add (entry.path + ": " + problem);

        // Favourite keys are matched ignoring case.
        entry.isFavorite = favoriteKeys.contains (entry.getFavoriteKey(), true);
        entries.add (std::move (entry));
    }

    return entries;
}
