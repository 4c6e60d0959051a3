#include "editor/shell/KivNeighbourSampleFile.h"

#include "model/KivConstants.h"

namespace
{
    // A sample folder with more entries than this is a system folder, not a library; the walk
    // stops so the editor never hangs on it.
    constexpr int maxEntries = 50000;

    struct NameOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compareNatural (b.getFileName(), false);
        }
    };

    bool isSampleFile (const juce::File& file)
    {
        static const auto patterns = juce::StringArray::fromTokens (KivConstants::FilePattern::samples, ";", {});

        for (const auto& pattern : patterns)
            if (file.getFileName().matchesWildcard (pattern, true))
                return true;

        return false;
    }
}

juce::String KivNeighbourSampleFile::find (const juce::String& samplePath, int offset)
{
    if (samplePath.isEmpty() || ! juce::File::isAbsolutePath (samplePath))
        return samplePath.isEmpty() ? juce::String() : samplePath;

    const juce::File sample (samplePath);

    if (sample.isDirectory())
        return {};

    juce::Array<juce::File> files;
    int visited = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (sample.getParentDirectory(), false, "*", juce::File::findFiles))
    {
        if (++visited > maxEntries)
            break;

        if (isSampleFile (entry.getFile()))
            files.add (entry.getFile());
    }

    NameOrder order;
    files.sort (order, true);

    const auto current = files.indexOf (sample);

    if (current < 0 || files.size() < 2)
        return samplePath;

    const auto step = (int) ((juce::int64) offset % files.size());
    const auto target = (current + step + files.size()) % files.size();
    return files.getReference (target).getFullPathName();
}
