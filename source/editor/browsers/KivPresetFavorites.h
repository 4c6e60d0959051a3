#pragma once

#include <juce_core/juce_core.h>

/*  The favourites file "favorite.txt" of a presets folder: one favourite key per line, lines
    joined by CR LF, no line end after the last, UTF-8 without byte-order mark. Keys match
    ignoring case. Read on the message thread before a catalogue load; written on the message
    thread after every favourite toggle, rename or metadata save. */
namespace KivPresetFavorites
{
    inline const juce::String fileName { "favorite.txt" };

    /** The file in `presetsFolder`; none (an empty File) when there is no presets folder. */
    juce::File getFile (const juce::File& presetsFolder);

    /** The keys of the file (split at every CR and LF; empty lines dropped). No file: none. */
    juce::StringArray readKeys (const juce::File& presetsFolder);

    /** Replaces the file as a whole through a temporary file (KivTemporarySave), so a failed
        write leaves the old file intact. Fails with a message for the user that gives the
        reason. With no presets folder, writes nothing. */
    juce::Result writeKeys (const juce::File& presetsFolder, const juce::StringArray& keys);

    bool containsKey (const juce::StringArray& keys, const juce::String& key);
}
