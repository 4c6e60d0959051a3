#include "editor/browsers/KivSampleFolderSearch.h"

#include "editor/browsers/KivFolderListing.h"
#include "model/KivConstants.h"
#include "model/KivFileNameText.h"

#include <filesystem>
#include <set>

juce::String KivSampleFolderSearch::fileNameOf (const juce::String& storedPath)
{
    return storedPath.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}

namespace
{
    // A folder's identity after every link is resolved, so a loop meets a folder it has seen.
    std::string identityOf (const juce::File& folder)
    {
        std::error_code error;
        const auto canonical = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
        return error ? std::string() : canonical.string();
    }
}

KivSampleFolderSearch::Repairs KivSampleFolderSearch::find (const juce::File& root, const juce::StringArray& missing,
                                                             const std::function<bool()>& shouldStop)
{
    Repairs repairs;
    std::vector<bool> found ((size_t) missing.size(), false);
    juce::StringArray names;

    for (const auto& path : missing)
        names.add (fileNameOf (path));

    std::set<std::string> visited;
    int entries = 0;
    size_t remaining = missing.size();

    // Depth first in listing order: each folder's files and sub-folders in the order the file
    // system gives them, a sub-folder's tree before the next entry.
    const std::function<void (const juce::File&, int)> walk = [&] (const juce::File& folder, int depth)
    {
        const auto identity = identityOf (folder);

        if (identity.empty() || ! visited.insert (identity).second)
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            if (remaining == 0 || ++entries > maxEntries || (shouldStop && shouldStop()))
                return;

            const auto& file = entry.getFile();
            const auto name = file.getFileName();

            // A name that is not UTF-8 cannot be kept by the kit (KivFileNameText): such a file
            // never stands in for a missing one, nor does anything in such a folder.
            if (KivFileNameText::isRefused (name))
                continue;

            if (entry.isDirectory())
            {
                if (depth < maxDepth && ! name.startsWithChar ('.') && ! entry.isHidden())
                    walk (file, depth + 1);

                continue;
            }

            if (! KivFolderListing::matchesWildcard (name, KivConstants::FilePattern::samples))
                continue;

            for (int i = 0; i < missing.size(); ++i)
            {
                if (! found[(size_t) i] && names[i].isNotEmpty() && name.endsWithIgnoreCase (names[i]))
                {
                    found[(size_t) i] = true;
                    --remaining;
                    repairs.emplace_back (missing[i], file.getFullPathName());
                }
            }
        }
    };

    if (root.isDirectory())
        walk (root, 0);

    return repairs;
}
