#include "editor/shell/KivNeighbourSampleFile.h"

#include "model/KivConstants.h"
#include "model/KivFileNameText.h"

namespace
{
    // Listed with "*" and filtered without case: Linux matches a list of patterns with case, and
    // "KICK.WAV" belongs among "*.wav" files. Hidden files (macOS "._" forks among them) are no
    // samples to step to; the browser does not list them either. Nor is a name that is not UTF-8:
    // no kit can keep it (KivFileNameText), and a step onto it would leave the pad where it was and
    // the next step starting from there again.
    bool isSampleFileName (const juce::String& name)
    {
        static const auto patterns = juce::StringArray::fromTokens (KivConstants::FilePattern::samples, ";", {});

        if (name.startsWithChar ('.') || KivFileNameText::isRefused (name))
            return false;

        for (const auto& pattern : patterns)
            if (name.matchesWildcard (pattern, true))
                return true;

        return false;
    }

    struct NaturalNameOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compareNatural (b.getFileName(), false);
        }
    };

    bool namesExistingFile (const juce::String& path)
    {
        return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
    }

    // The file itself; else, for a path written in another case, the file it names without case.
    int indexOf (const juce::Array<juce::File>& files, const juce::File& sample)
    {
        const auto exact = files.indexOf (sample);

        if (exact >= 0)
            return exact;

        for (int i = 0; i < files.size(); ++i)
            if (files.getReference (i).getFullPathName().equalsIgnoreCase (sample.getFullPathName()))
                return i;

        return -1;
    }

    int wrap (juce::int64 index, int size)
    {
        const auto i = (int) (index % size);
        return i < 0 ? i + size : i;
    }
}

juce::String KivNeighbourSampleFile::find (const juce::String& samplePath, int offset)
{
    if (! namesExistingFile (samplePath))
        return {};

    const juce::File sample (samplePath);
    juce::Array<juce::File> files;
    int visited = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (sample.getParentDirectory(), false, "*", juce::File::findFiles))
    {
        if (++visited > maxFolderEntries)
            break;

        if (isSampleFileName (entry.getFile().getFileName()))
            files.add (entry.getFile());
    }

    if (files.isEmpty())
        return {};

    NaturalNameOrder order;
    files.sort (order, true);

    const auto current = indexOf (files, sample);

    // A file outside the list sits between the last and the first.
    const auto target = current >= 0 ? wrap ((juce::int64) current + offset, files.size())
                                     : wrap (offset > 0 ? (juce::int64) offset - 1 : (juce::int64) offset, files.size());
    return files.getReference (target).getFullPathName();
}

juce::String KivNeighbourSampleFile::findOrKeep (const juce::String& samplePath, int offset)
{
    const auto found = find (samplePath, offset);
    return found.isEmpty() ? samplePath : found;
}
