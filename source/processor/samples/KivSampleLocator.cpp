/*
 * Turns a sample path stored in a kit document into a file that exists on this machine. locate
 * normalises the separators, then builds an ordered list of candidate files: the stored location,
 * the file name beside the document, the file name in each conventional subfolder, and the
 * relative path under the sample directory. It returns the first candidate that exists, or else
 * the normalised stored path marked as not found. findSample is locate without the flag. The
 * helpers return an invalid File wherever a place cannot be formed, and the search skips those.
 */
#include "processor/samples/KivSampleLocator.h"

#include "model/KivSystemFolders.h"

namespace
{
    // Kits are often shipped with their samples in one of these folders beside the document.
    const char* const sampleSubfolders[] { "samples", "Samples", "audio", "Audio" };

    juce::File absoluteFolder (const juce::String& path)
    {
        // A relative or empty path gives an invalid File, so a sample directory that is not
        // absolute adds no candidate.
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    juce::File folderOfDocument (const juce::String& documentPath)
    {
        return juce::File::isAbsolutePath (documentPath) ? juce::File (documentPath).getParentDirectory() : juce::File();
    }

    juce::String fileNameOf (const juce::String& normalisedPath)
    {
        // Trailing slashes are trimmed first, so "Kits/kick.wav/" gives "kick.wav"; a path without
        // any '/' comes back whole.
        return normalisedPath.trimCharactersAtEnd ("/").fromLastOccurrenceOf ("/", false, false);
    }

    juce::File childOf (const juce::File& folder, const juce::String& relativePath)
    {
        // An empty relative path would make getChildFile return the folder itself, so it yields no
        // candidate.
        if (folder == juce::File() || relativePath.isEmpty())
            return {};

        return folder.getChildFile (relativePath);
    }

    // The stored path itself: a path of this platform as it stands ("~/…" under the home, only
    // when the home's name is UTF-8: see KivSystemFolders::absoluteFile), a relative one from the
    // document's folder. A Windows absolute path names nothing here.
    juce::File storedLocation (const juce::String& normalisedPath, const juce::File& documentFolder)
    {
        if (KivSystemFolders::isRooted (normalisedPath))
            return juce::File (normalisedPath);

        if (normalisedPath.startsWithChar ('~'))
            return KivSystemFolders::absoluteFile (normalisedPath);

        // Without this, a Windows path such as "C:/Drums/kick.wav" would be looked for under the
        // document's folder as a relative path.
        if (KivSampleLocator::isAbsoluteStoredPath (normalisedPath))
            return {};

        return childOf (documentFolder, normalisedPath);
    }
}

juce::String KivSampleLocator::normaliseSamplePath (const juce::String& storedPath)
{
    return storedPath.replaceCharacter ('\\', '/');
}

bool KivSampleLocator::isAbsoluteStoredPath (const juce::String& normalisedPath)
{
    // For example, "D:/kit/a.wav" counts through the colon at index 1, and a UNC path
    // "\\server\x", once normalised to "//server/x", counts through its leading '/'.
    return juce::File::isAbsolutePath (normalisedPath)
        || normalisedPath.startsWithChar ('/')
        || (normalisedPath.length() >= 2 && normalisedPath[1] == ':');
}

juce::File KivSampleLocator::resolveSamplePath (const juce::String& documentPath, const juce::String& fileName,
                                                const juce::String& subfolder)
{
    const auto folder = folderOfDocument (documentPath);

    // The document path is relative or empty, so there is no folder to search.
    if (folder == juce::File())
        return {};

    return folder.getChildFile (subfolder).getChildFile (fileName);
}

juce::String KivSampleLocator::findSample (const juce::String& storedPath, const juce::String& storedRelativePath,
                                           const juce::String& documentPath, const juce::String& sampleDirectory)
{
    return locate (storedPath, storedRelativePath, documentPath, sampleDirectory).path;
}

KivSampleLocator::Location KivSampleLocator::locate (const juce::String& storedPath, const juce::String& storedRelativePath,
                                                     const juce::String& documentPath, const juce::String& sampleDirectory)
{
    const auto path = normaliseSamplePath (storedPath);

    // This returns an empty path with found false: the element names no sample.
    if (path.isEmpty())
        return {};

    const auto documentFolder = folderOfDocument (documentPath);
    const auto fileName = fileNameOf (path);

    juce::Array<juce::File> candidates { storedLocation (path, documentFolder), childOf (documentFolder, fileName) };

    for (const auto* subfolder : sampleSubfolders)
        candidates.add (fileName.isEmpty() ? juce::File() : resolveSamplePath (documentPath, fileName, subfolder));

    // The relative path may come from Windows too, so it is normalised like the stored one.
    candidates.add (childOf (absoluteFolder (sampleDirectory), normaliseSamplePath (storedRelativePath)));

    // Every place once, in order; a sample that is nowhere keeps its stored path.
    for (const auto& candidate : candidates)
        if (candidate != juce::File() && candidate.existsAsFile())
            return { candidate.getFullPathName(), true };

    // This is the normalised form, not the text as stored, so backslashes are already gone.
    return { path, false };
}
