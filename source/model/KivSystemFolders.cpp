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

bool isRooted (const juce::String& path) noexcept
{
    return path.startsWithChar ('/');
}

juce::File absoluteFile (const juce::String& path)
{
    if (path.isEmpty())
        return {};

    if (isRooted (path))
        return juce::File (path);

    if (path.startsWithChar ('~'))
    {
        // "~/…" is expanded here rather than by juce::File, which joins the rest to the home's
        // escaped name: that text names a file under another spelling of the folder. The usable
        // home's name is UTF-8, its text its bytes, so the join is the path's bytes.
        if (path[1] == 0 || path[1] == '/')
        {
            const auto home = special (juce::File::userHomeDirectory);
            return home != juce::File() ? juce::File (home.getFullPathName() + path.substring (1)) : juce::File();
        }

        // "~name/…": the system's home of that user, as juce::File finds it.
        const auto file = usable (juce::File (path));
        return isRooted (file.getFullPathName()) ? file : juce::File();
    }

    const auto workingFolder = usable (juce::File::getCurrentWorkingDirectory());
    return workingFolder != juce::File() ? workingFolder.getChildFile (path) : juce::File();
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
