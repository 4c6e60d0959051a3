#pragma once

#include "editor/browsers/KivPresetEntry.h"
#include "model/KivThreadPool.h"

#include <atomic>
#include <functional>
#include <mutex>

/*  Builds the preset catalogue on a worker thread: walks the presets folder, sorts the files and
    reads every file's metadata and favourite mark.

    The walk follows links but never into a folder it has already seen (no cycles), skips hidden
    folders, stops at maxDepth levels and maxFiles files, and stops as soon as it is cancelled.
    Every start() takes a new generation number and cancels the running walk; a result is kept
    only when its generation is still the newest, so two walks never fill one list and a stale
    walk's result is dropped.

    start(), takeResult() and the destructor run on the message thread; the walk runs on the
    catalogue's own one-thread pool. The finished callback is called on the worker thread (the
    owner turns it into a message, e.g. with an AsyncUpdater). */
class KivPresetCatalogue
{
public:
    static constexpr int maxDepth = 24;
    static constexpr int maxFiles = 50000;

    struct Result
    {
        int generation = 0;
        juce::Array<KivPresetEntry> entries;
        juce::StringArray problems;   // files listed only as far as their folder tells
        bool truncated = false;       // the walk met maxFiles or maxDepth
    };

    explicit KivPresetCatalogue (std::function<void()> onFinished);
    ~KivPresetCatalogue();

    /** Cancels a running walk and starts a new one; returns its generation. */
    int start (const juce::File& presetsFolder, const juce::String& extension, const juce::StringArray& favoriteKeys);

    /** Hands over the newest finished result, once. False while none is waiting. */
    bool takeResult (Result& result);

    int getGeneration() const noexcept { return generation.load(); }

    /** The walk itself, for the worker and for benchmarks: every regular file matching
        "*." + extension (ignoring case) below the folder, in natural order of the full path
        ignoring case. shouldStop is asked often; a stopped walk returns what it found so far. */
    static juce::Array<juce::File> findPresetFiles (const juce::File& presetsFolder, const juce::String& extension,
                                                   const std::function<bool()>& shouldStop, bool& truncated);

    /** Builds the entries of the sorted files (folder-derived fields, metadata, favourite mark). */
    static juce::Array<KivPresetEntry> buildEntries (const juce::Array<juce::File>& files, const juce::File& presetsFolder,
                                                    const juce::StringArray& favoriteKeys,
                                                    const std::function<bool()>& shouldStop, juce::StringArray& problems);

private:
    class Job;

    std::function<void()> onFinished;
    std::atomic<int> generation { 0 };
    std::mutex resultLock;             // guards finished and hasResult (worker writes, message thread takes)
    Result finished;
    bool hasResult = false;
    // One worker, made on the first start (an editor whose browser is never shown starts no
    // thread); declared last and stopped first, so a job never outlives the members it fills.
    std::unique_ptr<KivThreadPool> pool;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPresetCatalogue)
};
