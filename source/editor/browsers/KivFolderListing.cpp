/*
 * Lists one folder's direct entries for the sample browser and decides which of them the search
 * shows. scan collects folders and wildcard-matching files under a size cap and sorts them.
 * searchTokens splits the search text once, and isListed is then asked per entry with those
 * tokens.
 */
#include "editor/browsers/KivFolderListing.h"

#include "model/KivFileNameBytes.h"

bool KivFolderListing::matchesWildcard (const juce::String& name, const juce::String& wildcard)
{
    // Each ';'-separated pattern is trimmed and tested alone, ignoring case; empty pieces, as in
    // "*.wav;;*.aif", are skipped.
    for (const auto& pattern : juce::StringArray::fromTokens (wildcard, ";", {}))
        if (pattern.isNotEmpty() && name.matchesWildcard (pattern.trim(), true))
            return true;

    return false;
}

juce::Array<juce::File> KivFolderListing::scan (const juce::File& folder, const juce::String& wildcard,
                                                const std::function<bool()>& shouldStop)
{
    juce::Array<juce::File> folders, files;

    if (! folder.isDirectory())
        return {};

    // Not recursive, so links cannot loop here; "*" then our own case-blind match.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                              juce::File::findFilesAndDirectories))
    {
        // The cap counts kept folders and matching files only, and shouldStop is polled before
        // each entry, so a cancelled scan returns a partial list.
        if (folders.size() + files.size() >= maxEntries || (shouldStop && shouldStop()))
            break;

        const auto& file = entry.getFile();

        if (entry.isDirectory())
            folders.add (file);
        else if (matchesWildcard (file.getFileName(), wildcard))
            files.add (file);
    }

    const auto natural = [] (const juce::File& a, const juce::File& b)
    {
        // All entries share the parent folder, so comparing full paths orders them by name,
        // naturally and ignoring case: "kick2" comes before "kick10".
        return a.getFullPathName().compareNatural (b.getFullPathName(), false) < 0;
    };
    std::sort (folders.begin(), folders.end(), natural);
    std::sort (files.begin(), files.end(), natural);

    folders.addArray (files);
    return folders;
}

juce::StringArray KivFolderListing::searchTokens (const juce::String& searchText)
{
    juce::StringArray tokens;
    tokens.addTokens (searchText, searchText.containsChar (',') ? "," : " ", {});
    return tokens;
}

bool KivFolderListing::isListed (const juce::File& entry, const juce::String& searchText, const juce::StringArray& tokens)
{
    const auto name = entry.getFileName();

    // Asked by the bytes: a name that is not UTF-8 is listed like any other (and refused when used).
    struct stat info {};

    // A dot name is refused before any stat; a failed stat means the entry vanished, and its mode
    // is reused for the folder test at the end.
    if (name.startsWithChar ('.') || ! KivFileNameBytes::statByBytes (entry.getFullPathName(), info) || entry.isHidden())
        return false;

    if (searchText.isNotEmpty())
    {
        bool found = false;

        for (const auto& token : tokens)
            found = found || (token.trim().isNotEmpty() && name.containsIgnoreCase (token));

        if (! found)
            return false;
    }

    return S_ISDIR (info.st_mode) || entry.getFileExtension().isNotEmpty();
}
