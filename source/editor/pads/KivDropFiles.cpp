#include "editor/pads/KivDropFiles.h"

#include "model/KivConstants.h"
#include "model/samples/KivSampleFileCheck.h"

bool KivDropFiles::hasAudioExtension (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    const auto target = file.isSymbolicLink() ? file.getLinkedTarget() : file;

    return file.exists() && target.hasFileExtension (KivConstants::FilePattern::samples.removeCharacters ("*"));
}

bool KivDropFiles::isAudioFile (const juce::String& path)
{
    return hasAudioExtension (path) && KivSampleFileCheck::check (path).wasOk();
}

bool KivDropFiles::judge (const Judge& judgeToUse, const juce::String& path)
{
    return judgeToUse ? judgeToUse (path) : isAudioFile (path);
}
