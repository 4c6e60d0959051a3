#pragma once

// The settings store as the fuzzer drives it: the bytes become the settings file, which a new store
// reads (and salvages or moves aside), and a favourites file, which the store reads as a list.
// Whatever comes back must be text JUCE can handle: every entry re-encodes to UTF-8 and back
// unchanged.
//
// Header only, so that the libFuzzer program and the unit tests' corpus replay share it.

#include "FuzzScratch.h"

#include "model/KivUtf8.h"
#include "processor/KivPropertiesBase.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace SettingsFileFuzzing
{
    inline bool isCleanText (const juce::String& text)
    {
        const auto* utf8 = text.toRawUTF8();
        return KivUtf8::isValid (utf8, std::strlen (utf8));
    }

    inline int readInput (const uint8_t* data, size_t size)
    {
        // The store finds its file through XDG_CONFIG_HOME, set once to the scratch folder.
        static const bool configured = [] { return setenv ("XDG_CONFIG_HOME", FuzzScratch::folder().getFullPathName().toRawUTF8(), 1) == 0; }();
        juce::ignoreUnused (configured);

        const auto settingsFile = KivPropertiesBase::getSettingsFile();
        settingsFile.getParentDirectory().createDirectory();

        // Copies the damaged files moved aside by earlier inputs away, so they do not pile up.
        for (const auto& old : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.damaged*"))
            old.deleteFile();

        settingsFile.replaceWithData (data, size);

        KivPropertiesBase store { juce::File() };

        if (! isCleanText (store.getProperty ("octave")) || ! isCleanText (store.getProperty ("sampledirectory")))
            std::abort();

        juce::File (store.getSettingsFolder()).getChildFile ("fuzz-favourites.txt").replaceWithData (data, size);

        for (const auto& entry : store.loadFavourites ("fuzz-favourites.txt"))
            if (! isCleanText (entry))
                std::abort();

        store.takeProblems();
        return 0;
    }
}
