#include "editor/browsers/KivPresetFavorites.h"

#include "processor/KivOutsideFile.h"
#include "processor/KivTemporarySave.h"

namespace KivPresetFavorites
{
juce::File getFile (const juce::File& presetsFolder)
{
    // No folder (an empty File, whose child is one at the root) has no favourites file.
    if (presetsFolder == juce::File())
        return {};

    return presetsFolder.getChildFile (fileName);
}

juce::StringArray readKeys (const juce::File& presetsFolder)
{
    juce::StringArray keys;
    const auto file = getFile (presetsFolder);

    if (file == juce::File() || ! file.existsAsFile())
        return keys;

    juce::MemoryBlock bytes;
    if (KivOutsideFile::read (file, bytes, 4 * 1024 * 1024).failed())
        return keys;

    keys.addTokens (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()), "\r\n", {});
    keys.removeEmptyStrings (false);
    return keys;
}

juce::Result writeKeys (const juce::File& presetsFolder, const juce::StringArray& keys)
{
    const auto file = getFile (presetsFolder);

    // No folder lists no presets, so there is no favourite to keep.
    if (file == juce::File())
        return juce::Result::ok();

    if (file.isDirectory())
        return juce::Result::fail ("The favourites could not be saved: " + file.getFullPathName() + " is a folder");

    // The save of every file the user keeps, so a failure comes with the system's reason ("the
    // disk is full", "the folder may not be written to (no permission)").
    const auto text = keys.joinIntoString ("\r\n");
    const auto saved = KivTemporarySave::saveStream (file, [&text] (juce::OutputStream& out)
    {
        return out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    });

    if (saved.failed())
        return juce::Result::fail ("The favourites could not be saved to " + file.getFullPathName() + ": " + saved.getErrorMessage());

    return juce::Result::ok();
}

bool containsKey (const juce::StringArray& keys, const juce::String& key)
{
    return keys.contains (key, true);
}
}
