#pragma once

#include <juce_core/juce_core.h>

/** Which dropped paths may become samples. While a drag passes over, only the name is looked at
    (something exists there, with one of the audio file patterns as extension, links resolved), so that the drop itself can tell the user
    why a file is refused; a drop judges the file in full (KivSampleFileCheck): a FIFO, a device,
    a folder, an empty or unreadable file never becomes a sample. Message thread. */
struct KivDropFiles
{
    static bool hasAudioExtension (const juce::String& path);

    /** An audio extension and a file that can be a sample. */
    static bool isAudioFile (const juce::String& path);

    /** The accepted paths, in order. */
    static juce::StringArray audioFilesOf (const juce::StringArray& paths);
};
