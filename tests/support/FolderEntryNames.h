#pragma once

#include <juce_core/juce_core.h>

// The names of everything directly inside a folder, files and folders alike (hidden ones too),
// sorted: what a save left behind beside its target shows here.
inline juce::StringArray folderEntryNames (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}
