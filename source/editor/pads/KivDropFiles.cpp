#include "editor/pads/KivDropFiles.h"

#include "model/KivConstants.h"
#include "processor/KivOutsideFile.h"

bool KivDropFiles::isAudioFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    const auto target = file.isSymbolicLink() ? file.getLinkedTarget() : file;

    if (! target.hasFileExtension (KivConstants::FilePattern::samples.removeCharacters ("*")))
        return false;

    return KivOutsideFile::isRegularFile (file);
}

juce::StringArray KivDropFiles::audioFilesOf (const juce::StringArray& paths)
{
    juce::StringArray accepted;

    for (const auto& path : paths)
        if (isAudioFile (path))
            accepted.add (path);

    return accepted;
}
