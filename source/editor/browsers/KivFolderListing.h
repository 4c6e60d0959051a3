#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/*  How the sample browser lists one folder and filters its rows. The listing runs on the
    browser's scan thread; the filters on the message thread. Every match ignores case: JUCE on
    Linux matches a list of patterns with case, so each pattern is tested on its own. */
struct KivFolderListing
{
    /** A folder with more entries than this lists its first ones only, so a huge folder never
        stalls the scan thread or the rebuild. */
    static constexpr int maxEntries = 20000;

    /** True when `name` matches one of the ';'-separated patterns, ignoring case. */
    static bool matchesWildcard (const juce::String& name, const juce::String& wildcard);

    /** The folder's direct child folders and the direct child files that match the wildcard,
        folders first, each part in natural order ignoring case. Stops early (with what it has)
        when `shouldStop` returns true. Unreadable or vanished folders give an empty list. */
    static juce::Array<juce::File> scan (const juce::File& folder, const juce::String& wildcard,
                                         const std::function<bool()>& shouldStop = {});

    /** The search tokens: split at ',' when the text holds one, else at ' '; empty and blank
        tokens are kept but never match (a text of blanks and commas shows nothing). */
    static juce::StringArray searchTokens (const juce::String& searchText);

    /** Whether a scanned entry gets a row: not hidden (dot name or hidden attribute), matching
        the search (empty text matches all; else a non-empty token in the name, ignoring case),
        and, for a file, with an extension. An entry that vanished is left out. */
    static bool isListed (const juce::File& entry, const juce::String& searchText, const juce::StringArray& tokens);
};
