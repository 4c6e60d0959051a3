#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

/*  Looks for moved samples under a folder: a walk of its tree (depth first) that finds, for each
    missing path, the first sample file whose name ends with the missing file's name, ignoring
    case ("Bigkick.wav" stands in for "kick.wav").

    The walk follows links but never enters a folder twice (link loops end), skips hidden
    folders, stops at `maxDepth` levels and `maxEntries` entries, and ends early when
    `shouldStop` says so. Files and folders whose names are not UTF-8 are passed over: the kit
    cannot keep such a path. It runs on the caller's thread: the panel runs it on a worker of its own
    and hands the answer to the message thread. */
struct KivSampleFolderSearch
{
    static constexpr int maxDepth = 32;
    static constexpr int maxEntries = 500000;

    /** Each missing path (as given) with the file that replaces it; paths with no match are not
        in the answer. */
    using Repairs = std::vector<std::pair<juce::String, juce::String>>;

    static Repairs find (const juce::File& folder, const juce::StringArray& missing,
                         const std::function<bool()>& shouldStop = {});

    /** The file name of a stored path, also of a path written on another platform ('\\'). */
    static juce::String fileNameOf (const juce::String& storedPath);
};
