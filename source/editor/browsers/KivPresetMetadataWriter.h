#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

/*  Writes the descriptive attributes ("author", "soundbank", "tags", "description") into the root
    element of a preset file and leaves every other byte of the file as it was: only the values of
    the changed attributes are replaced (or the attributes appended to the root's start tag), so
    a preset written by another version, with its own layout, line ends and attributes, survives
    an edit of its tags. The edited text is parsed again and checked before it replaces the file
    (through a temporary file, so a failed write leaves the old file whole).

    Message thread; takes no lock. */
namespace KivPresetMetadataWriter
{
    struct Changes
    {
        std::optional<juce::String> author, soundbank, tags, description;
        bool any() const { return author || soundbank || tags || description; }
    };

    /** The tags field as stored: "," and ";" become blanks, the pieces are trimmed, empty pieces
        and later duplicates (ignoring case; the first spelling stays) dropped, joined by single
        blanks. "drum, Kick;kick loop" gives "drum Kick loop". */
    juce::String normaliseTags (const juce::String& typed);

    /** Applies the changes to the bytes of an XML document; fails (bytes untouched) when the root
        start tag cannot be found or the result does not read back as intended. */
    juce::Result applyToText (std::string& bytes, const Changes& changes);

    /** Reads the file, applies the changes and replaces the file. */
    juce::Result applyToFile (const juce::File& file, const Changes& changes);
}
