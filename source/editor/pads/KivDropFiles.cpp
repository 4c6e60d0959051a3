#include "editor/pads/KivDropFiles.h"

#include "model/KivConstants.h"
#include "model/KivFileNameBytes.h"
#include "model/samples/KivSampleFileCheck.h"

juce::String KivDropFiles::pathOf (const juce::String& dropped)
{
    return KivFileNameBytes::fromSystemText (dropped);
}

bool KivDropFiles::hasAudioExtension (const juce::String& dropped)
{
    // A dropped path may hold the raw bytes of a name that is not UTF-8 (JUCE keeps them).
    const auto path = KivFileNameBytes::normalised (dropped);

    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    const auto extensions = KivConstants::FilePattern::samples.removeCharacters ("*");

    // By its text, such a name leads to nothing; the drop is taken so that the judge can tell the
    // user why the file is refused instead of the drag being turned away without a word.
    if (KivFileNameBytes::hasEscapes (path))
        return file.hasFileExtension (extensions);
    const auto target = file.isSymbolicLink() ? file.getLinkedTarget() : file;

    return file.exists() && target.hasFileExtension (extensions);
}

bool KivDropFiles::isAudioFile (const juce::String& path)
{
    return hasAudioExtension (path) && KivSampleFileCheck::check (path).wasOk();
}

bool KivDropFiles::judge (const Judge& judgeToUse, const juce::String& path)
{
    return judgeToUse ? judgeToUse (path) : isAudioFile (path);
}
