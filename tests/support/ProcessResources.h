#pragma once

// What the test process holds of the system right now: its threads and open file descriptors. An
// editor opened and closed many times must leave both where they were after the first time, and a
// deleted processor must leave no thread of its own behind.
#include <juce_core/juce_core.h>

#include <set>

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

    /** The threads a processor starts: its loading pools ("Pool") and its own workers (named
        "KIV-Beat ..."); JUCE's shared timer and message threads are not among them. */
    static int processorThreads()
    {
        int threads = 0;
        forEachThread ([&] (int, const juce::String& name)
        {
            threads += name == "Pool" || name.startsWith ("KIV-Beat") ? 1 : 0;
        });
        return threads;
    }

    /** The ids of the threads running under that name (the kernel keeps the first 15 bytes). */
    static std::set<int> threadsNamed (const juce::String& name)
    {
        std::set<int> ids;
        forEachThread ([&] (int id, const juce::String& threadName)
        {
            if (threadName == name)
                ids.insert (id);
        });
        return ids;
    }

private:
    template <typename Visit>
    static void forEachThread (Visit&& visit)
    {
        for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                               juce::File::findDirectories))
            visit (task.getFile().getFileName().getIntValue(),
                   task.getFile().getChildFile ("comm").loadFileAsString().trim());
    }
};
