#include "model/samples/KivSampleFileCheck.h"

#include "model/KivFileNameText.h"
#include "model/KivShownPath.h"
#include "model/KivSystemFolders.h"
#include "model/samples/KivSampleFileOpener.h"
#include "model/samples/KivSampleReader.h"

#include <cerrno>
#include <cmath>

#include <sys/stat.h>

namespace
{
    const juce::String scrambledExtension { ".kivwav" };

    juce::Result refuse (const juce::String& why)
    {
        return juce::Result::fail (why);
    }

    juce::Result checkHeader (const juce::File& file)
    {
        // The opener looks only at regular files and reads headers; an empty key reads every
        // format but the scrambled one, which is not asked here.
        const auto opened = KivSampleFileOpener ({}).openExplained (file);
        const auto& reader = opened.reader;

        if (reader == nullptr)
            return refuse (KivSampleFileCheck::noDecoderReads (opened.problem));

        if (reader->numChannels < 1 || reader->numChannels > (unsigned int) KivSampleReader::maxChannels
            || ! std::isfinite (reader->sampleRate) || reader->sampleRate <= 0.0)
            return refuse (KivSampleFileCheck::damagedHeader());

        if (reader->lengthInSamples <= 0)
            return refuse (KivSampleFileCheck::holdsNoAudio());

        if (reader->lengthInSamples > KivSampleReader::maxFrames)
            return refuse (KivSampleFileCheck::tooLong (false));

        return juce::Result::ok();
    }
}

juce::Result KivSampleFileCheck::checkAccess (const juce::String& path)
{
    // "~/…" and relative paths name a file only through a folder (see KivSystemFolders::isRooted).
    if (! KivSystemFolders::isRooted (path))
        return refuse ("no file is named");

    // A listed name that is not UTF-8 reaches no file by this text, and no kit can keep it.
    if (const auto why = KivFileNameText::whyRefused (path); why.isNotEmpty())
        return refuse (why);

    const juce::File file (path);
    struct stat info {};

    // stat follows links, as opening the file would; nothing here opens anything but a regular file.
    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        // A folder on the way that this user may not search hides the file without its being gone.
        if (errno != ENOENT && errno != ENOTDIR)
            if (const auto problem = KivSampleFileOpener::openingProblem (file); problem.isNotEmpty())
                return refuse (problem);

        return refuse ("nothing exists at this path");
    }

    if (S_ISDIR (info.st_mode))
        return refuse ("it is a folder");

    if (! S_ISREG (info.st_mode))
        return refuse ("it is not a regular file but a FIFO, a device or a socket");

    if (info.st_size == 0)
        return refuse ("the file is empty");

    if ((juce::int64) info.st_size > maxFileBytes)
        return refuse ("it is larger than " + juce::File::descriptionOfSizeInBytes (maxFileBytes));

    if (const auto problem = KivSampleFileOpener::openingProblem (file); problem.isNotEmpty())
        return refuse (problem);

    return juce::Result::ok();
}

juce::Result KivSampleFileCheck::check (const juce::String& path)
{
    if (const auto access = checkAccess (path); access.failed())
        return access;

    const juce::File file (path);

    if (file.hasFileExtension (scrambledExtension))
        return juce::Result::ok();

    return checkHeader (file);
}

juce::String KivSampleFileCheck::describe (const juce::String& path, const juce::String& why)
{
    return "Failed to read file: " + KivShownPath::of (path) + " (" + why + ").";
}

juce::String KivSampleFileCheck::noDecoderReads (const juce::String& decoderProblem)
{
    return "no decoder can read it: " + decoderProblem;
}

juce::String KivSampleFileCheck::holdsNoAudio()
{
    return "it holds no audio";
}

juce::String KivSampleFileCheck::damagedHeader()
{
    return "its header is damaged";
}

juce::String KivSampleFileCheck::tooLong (bool onceStretched)
{
    return juce::String (onceStretched ? "stretched, it would be" : "it is") + " longer than the "
           + juce::String (KivSampleReader::maxFrames) + " frames a sample may have";
}
