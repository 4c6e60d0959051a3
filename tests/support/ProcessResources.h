#pragma once

// What the test process holds of the system right now: its threads and open file descriptors. An
// editor opened and closed many times must leave both where they were after the first time.
#include <juce_core/juce_core.h>

struct ProcessResources
{
    int threads = 0;
    int fileDescriptors = 0;

    static ProcessResources now()
    {
        const auto count = [] (const char* folder)
        {
            return juce::File (folder).getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                              | juce::File::ignoreHiddenFiles);
        };

        return { count ("/proc/self/task"), count ("/proc/self/fd") };
    }
};
