#pragma once

#include "model/KivStringHash.h"
#include "model/samples/KivSampleFileCheck.h"

#include <juce_core/juce_core.h>

#include <unordered_set>
#include <vector>

/*  The sample files a kit load names that may not play, for what the user is told of them: each
    file once, in the order the kit names them (pad by pad, mapping by mapping). Two kinds: files
    that exist but could not be opened, kept as the line the user reads ("Failed to read file:
    <path> (<why>)."), and files that opened, kept by absolute path, whose loads alone tell
    whether they hold audio.

    Kits name hundreds of samples, often deep in one folder: whether an entry is already here is
    asked of a hash set, so gathering a kit costs in proportion to its samples, never a search of
    the list (and a comparison as long as the shared folder) for every new one.

    A value; not thread-safe: its owner guards it. */
class KivNamedSamples
{
public:
    struct Entry
    {
        juce::String text;     // the line, or the absolute path
        bool opened = false;   // text is the absolute path of a file that opened
    };

    /** A file that exists but could not be opened, as the user reads it; false when already here. */
    bool addUnreadable (const juce::String& line) { return add ({ line, false }); }

    /** The absolute path of a file that opened; false when already here. */
    bool addOpened (const juce::String& absolutePath) { return add ({ absolutePath, true }); }

    /** A file that exists, named as every kit load names it: by the line the user reads when the
        file system refuses it (KivSampleFileCheck::checkAccess: only opened and closed, nothing
        read), else by its absolute path. Asks the file system; false when already here. */
    bool addFound (const juce::String& absolutePath)
    {
        if (const auto access = KivSampleFileCheck::checkAccess (absolutePath); access.failed())
            return addUnreadable (KivSampleFileCheck::describe (absolutePath, access.getErrorMessage()));

        return addOpened (absolutePath);
    }

    /** Adds the entries of other after these, in its order, each that is not already here. */
    void addAll (const KivNamedSamples& other)
    {
        for (const auto& entry : other.entries)
            add (entry);
    }

    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    bool isEmpty() const noexcept { return entries.empty(); }

private:
    bool add (const Entry& entry)
    {
        if (! (entry.opened ? openedPaths : unreadableLines).insert (entry.text).second)
            return false;

        entries.push_back (entry);
        return true;
    }

    std::vector<Entry> entries;
    std::unordered_set<juce::String, KivStringHash, KivStringHash::Equal> unreadableLines;
    std::unordered_set<juce::String, KivStringHash, KivStringHash::Equal> openedPaths;
};
