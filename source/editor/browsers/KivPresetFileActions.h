#pragma once

#include <juce_core/juce_core.h>

/*  Rename, duplicate and delete of preset files. None of them ever replaces an existing file:
    a move goes to a name that is free at the moment of the move (the system refuses to replace),
    and a delete is a rename to "<name>.<ext>.<ext>.deleted" (with a counter when taken) in the
    same folder, so the preset stays on disk. Message thread. */
namespace KivPresetFileActions
{
    /** Why a typed preset name cannot become a file name (empty when it can): empty, "." or "..",
        a path separator, control characters, or characters a legal file name would lose. */
    juce::String checkNewName (const juce::String& trimmedName);

    /** Ok, or why the preset cannot be renamed, duplicated, deleted or starred: a path that is not
        UTF-8 text (listed, but by its text it names no file, and the favourites file cannot hold
        it), with the message for the user that names what to rename. */
    juce::Result checkPath (const juce::File& preset);

    /** Moves the preset to trimmedName + its extension in the same folder. Refuses a bad name, a
        missing source and a target that exists and is another file. On success newFile is set. */
    juce::Result rename (const juce::File& preset, const juce::String& trimmedName, juce::File& newFile);

    /** Copies the preset to the first free "<stem>_NNN.<ext>" beside it; newFile is set on success. */
    juce::Result duplicate (const juce::File& preset, juce::File& newFile);

    /** Renames the preset to its ".deleted" name; fails (nothing moved) when all 1000 names are taken. */
    juce::Result moveToDeleted (const juce::File& preset, juce::File& deletedFile);

    /** A move that never replaces an existing target. */
    bool moveWithoutReplacing (const juce::File& from, const juce::File& to);
}
