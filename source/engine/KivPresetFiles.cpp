#include "engine/KivPresetFiles.h"

#include "interfaces/IKivProcessorInterface.h"
#include "model/KivConstants.h"
#include "model/KivSystemFolders.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
    // Natural order of the full paths, without case. Every path listed begins with the folder's
    // path: the sort compares them from the "/" after it on, since walking that shared beginning
    // in each of its comparisons took most of its time in a large folder. The comparison keeps
    // no state across a "/" that both sides share (it is no space and no digit), so the order is
    // the same; equal paths keep the order they were found in, as before.
    void sortNaturally (juce::Array<juce::File>& files, const juce::File& folder)
    {
        const auto folderPath = folder.getFullPathName();
        const int from = folderPath.endsWithChar ('/') ? folderPath.length() - 1 : folderPath.length();
        const auto prefix = folderPath.substring (0, from) + "/";
        bool allBelow = true;

        for (const auto& file : files)
            allBelow = allBelow && file.getFullPathName().startsWith (prefix);

        std::vector<std::pair<juce::String, juce::File>> keyed;
        keyed.reserve ((size_t) files.size());

        for (const auto& file : files)
            keyed.emplace_back (allBelow ? file.getFullPathName().substring (from) : file.getFullPathName(), file);

        std::stable_sort (keyed.begin(), keyed.end(), [] (const auto& a, const auto& b)
        {
            return a.first.compareNatural (b.first, false) < 0;
        });

        files.clearQuick();

        for (const auto& entry : keyed)
            files.add (entry.second);
    }
}

juce::String presetFolderFor (const juce::String& presetPath)
{
    if (presetPath.isNotEmpty() && juce::File::isAbsolutePath (presetPath) && juce::File (presetPath).exists())
        return juce::File (presetPath).getParentDirectory().getFullPathName();

    // A machine without a music folder lists the home folder instead of nothing; with neither
    // usable for its name, nothing (an empty path names no folder to list).
    return KivSystemFolders::musicOrHome().getFullPathName();
}

juce::Array<juce::File> listPresetFiles (const juce::String& folderPath, bool recursive,
                                         const std::function<bool()>& shouldStop,
                                         const std::function<void (const juce::File& folder)>& beforeFolderRead)
{
    // Far more entries than a preset library holds; a walk of a system folder ends here.
    constexpr int maxEntriesVisited = 20000;
    // Deeper than any preset library is sorted; files below this are not listed.
    constexpr int maxDepth = 12;

    // juce::File accepts only absolute paths; anything else names no folder to search.
    if (! juce::File::isAbsolutePath (folderPath))
        return {};

    const juce::File folder (folderPath);

    if (! folder.isDirectory())
        return {};

    const auto pattern = "*." + KivConstants::FilePattern::presetExtension;
    juce::Array<juce::File> files;
    int visited = 0;

    // The iterator reads the folder's first entries as it is made.
    if (beforeFolderRead)
        beforeFolderRead (folder);

    for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*",
                                                            juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        if (++visited > maxEntriesVisited || (shouldStop && shouldStop()))
            break;

        const auto& file = entry.getFile();

        // A folder the walk goes into is handed out before its entries are read: the iterator
        // reads them at its next step.
        if (entry.isDirectory() && recursive && beforeFolderRead)
            beforeFolderRead (file);

        if (entry.isDirectory() || ! file.getFileName().matchesWildcard (pattern, false))
            continue;

        if (file.getRelativePathFrom (folder).retainCharacters ("/").length() < maxDepth)
            files.add (file);
    }

    sortNaturally (files, folder);
    return files;
}

juce::Array<juce::File> getPresetFiles (IKivProcessorInterface& processor, bool recursive)
{
    return listPresetFiles (processor.getPresetFolder(), recursive);
}

void stepPreset (IKivProcessorInterface& processor, bool recursive, int offset)
{
    const auto files = getPresetFiles (processor, recursive);
    const auto currentPath = processor.getPresetPath();

    int current = -1;

    for (int i = 0; i < files.size(); ++i)
    {
        if (files.getReference (i).getFullPathName().equalsIgnoreCase (currentPath))
        {
            current = i;
            break;
        }
    }

    const auto target = current + offset;

    if (juce::isPositiveAndBelow (target, files.size()))
        processor.loadPreset (files.getReference (target).getFullPathName());
}
