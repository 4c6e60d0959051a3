#include "editor/browsers/KivPresetFavorites.h"

#include "processor/KivOutsideFile.h"

namespace KivPresetFavorites
{
juce::File getFile (const juce::File& presetsFolder)
{
    return presetsFolder.getChildFile (fileName);
}

juce::StringArray readKeys (const juce::File& presetsFolder)
{
    juce::StringArray keys;
    const auto file = getFile (presetsFolder);

    if (! file.existsAsFile())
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

    if (file.isDirectory())
        return juce::Result::fail ("The favourites could not be saved: " + file.getFullPathName() + " is a folder");

    juce::TemporaryFile temporary (file);
    const auto text = keys.joinIntoString ("\r\n");

    if (! temporary.getFile().replaceWithText (text, false, false, nullptr)
        || ! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("The favourites could not be saved to " + file.getFullPathName());

    return juce::Result::ok();
}

bool containsKey (const juce::StringArray& keys, const juce::String& key)
{
    return keys.contains (key, true);
}
}
