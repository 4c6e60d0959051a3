#include "model/KivSystemFolders.h"

#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"

namespace KivSystemFolders
{
juce::File usable (const juce::File& folder)
{
    return KivFileNameBytes::hasEscapes (folder.getFullPathName()) ? juce::File() : folder;
}

juce::File special (juce::File::SpecialLocationType type)
{
    return usable (juce::File::getSpecialLocation (type));
}

juce::File startFolder (juce::File::SpecialLocationType type)
{
    const auto folder = special (type);
    return folder != juce::File() ? folder : juce::File ("/");
}

juce::File musicOrHome()
{
    // Each is checked for escapes before it is asked about: isDirectory would ask by the text.
    if (const auto music = special (juce::File::userMusicDirectory); music.isDirectory())
        return music;

    return special (juce::File::userHomeDirectory);
}

juce::File temporary()
{
    const auto system = special (juce::File::tempDirectory);
    return system != juce::File() ? system : juce::File ("/tmp");
}

juce::String refusal (const juce::File& folder, const juce::String& consequence)
{
    return KivFileNameText::folderRefused (folder.getFullPathName()) + " " + consequence;
}

juce::StringArray refusals()
{
    juce::StringArray lines;

    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);

    if (usable (music) == juce::File())
        lines.add (refusal (music, "It is not offered as a place for kits and samples."));

    const auto temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);

    if (usable (temporaryFolder) == juce::File())
        lines.add (refusal (temporaryFolder, "Temporary files go to /tmp instead."));

    const auto workingFolder = juce::File::getCurrentWorkingDirectory();

    if (usable (workingFolder) == juce::File())
        lines.add (refusal (workingFolder, "Samples named by a path relative to it are not loaded."));

    return lines;
}
}
