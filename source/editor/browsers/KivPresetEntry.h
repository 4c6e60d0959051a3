#pragma once

#include <juce_core/juce_core.h>

/*  One preset of the preset browser: a plain value copied freely by the table, the filters, the
    panel and its info panel. Built on the catalogue's worker thread, then used on the message
    thread only. */
struct KivPresetEntry
{
    int index = 0;                 // position in the sorted file list of the load that made it
    juce::String path;             // full path of the preset file
    juce::String folder;           // parent folder relative to the presets folder ("." for the folder itself)
    juce::String name;             // file name without extension
    juce::String soundbank;        // keys favourites, matches the filter, sorts the column
    juce::String soundbankLabel;   // what the column and the filter entry show
    juce::StringArray tags;
    juce::String author;
    juce::String description;
    bool isFavorite = false;

    /** A new entry for a file below presetsFolder: name, folder and the sound bank, label and tag
        the folder path gives (no metadata read yet). */
    static KivPresetEntry fromFile (const juce::File& file, const juce::File& presetsFolder, int index);

    /** The file's parent folder relative to presetsFolder, parts joined with "/" ("." when the
        file lies directly in it). */
    static juce::String getRelativeFolder (const juce::String& path, const juce::File& presetsFolder);

    /** Overrides author, sound bank, tags and description with the root attributes of the file.
        A missing, unreadable or unparsable file changes nothing; returns why it could not be
        read (empty when read, or when there is no file to read). Any thread. */
    juce::String readMetadata();

    /** sound bank + " " + first tag (empty without tags) + " " + name; compared ignoring case. */
    juce::String getFavoriteKey() const;

    /** The tags joined with single blanks, as the table and the info panel show them. */
    juce::String getTagText() const { return tags.joinIntoString (" "); }
};
