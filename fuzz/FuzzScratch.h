#pragma once

// A scratch folder for fuzz entries that must hand their input over as a file (presets, pad
// files, samples, settings): one per process, made on first use, its files overwritten by every
// input.

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace FuzzScratch
{
    inline juce::File folder()
    {
        static const juce::File scratch = []
        {
            auto made = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kivbeat-fuzz-" + juce::String ((int) ::getpid()));
            made.createDirectory();
            return made;
        }();

        return scratch;
    }

    /** Replaces the named file of the scratch folder with the bytes. */
    inline juce::File write (const juce::String& name, const void* data, size_t size)
    {
        const auto file = folder().getChildFile (name);
        file.replaceWithData (data, size);
        return file;
    }
}
