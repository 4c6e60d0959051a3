#pragma once

#include <juce_core/juce_core.h>

/*  Finds the sample file that a mapping element of a kit document names, also when the kit and
    its samples have moved since the document was written (another folder, another machine,
    another platform).

    Stored paths may come from Windows: a backslash counts as a separator, and a path with a drive
    letter ("C:\...") or a leading separator counts as absolute. Such a path never exists here, so
    it is found through the search like any other moved sample.

    Touches the file system (existence checks only). Message thread, or the host's thread while it
    restores the plug-in state. */
class KivSampleLocator
{
public:
    /** Where a stored sample path leads. */
    struct Location
    {
        /** The path to store for the mapping; empty when the element names no sample. */
        juce::String path;

        /** False when the element names a sample that exists as a file nowhere: the mapping
            will be marked missing when it loads. */
        bool found = false;
    };

    /** Every backslash replaced by '/', the separator of this platform. */
    static juce::String normaliseSamplePath (const juce::String& storedPath);

    /** True for an absolute path of this platform and for the absolute forms of Windows: a
        drive letter before a colon, or a leading separator. Expects a normalised path. */
    static bool isAbsoluteStoredPath (const juce::String& normalisedPath);

    /** The folder of the document's file, then the subfolder, then the file name. An invalid
        File when the document path is not an absolute path. */
    static juce::File resolveSamplePath (const juce::String& documentPath, const juce::String& fileName,
                                         const juce::String& subfolder);

    /** The path to store for a mapping whose element holds storedPath ("path") and
        storedRelativePath ("pathrelative"). The first of these that exists as a file wins, each
        tried once:
          1. the stored path, taken from the document's folder when it is relative;
          2. its file name in the document's folder;
          3. its file name in the document's sub-folders "samples", "Samples", "audio", "Audio";
          4. the relative path under the sample directory.
        When none exists, the stored path with its separators normalised: the mapping is then
        marked missing when it loads. Empty when storedPath is empty. */
    static juce::String findSample (const juce::String& storedPath, const juce::String& storedRelativePath,
                                    const juce::String& documentPath, const juce::String& sampleDirectory);

    /** findSample, telling also whether the file was found, so that a reader knows at once which
        samples are missing instead of waiting for their loading jobs. */
    static Location locate (const juce::String& storedPath, const juce::String& storedRelativePath,
                            const juce::String& documentPath, const juce::String& sampleDirectory);
};
