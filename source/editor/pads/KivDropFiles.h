#pragma once

#include <juce_core/juce_core.h>

/** Which dropped paths may become samples: an existing regular file (links resolved) whose
    extension is one of the audio file patterns. A FIFO, a device or a folder never reaches a
    decoder. Message thread. */
struct KivDropFiles
{
    static bool isAudioFile (const juce::String& path);

    /** The accepted paths, in order. */
    static juce::StringArray audioFilesOf (const juce::StringArray& paths);
};
