/*
 * Opens a sample file only after stat reports a regular file, then lets a fresh format manager,
 * holding the basic formats and a WAV format given the key, choose the reader.
 */
#include "model/KivSampleFileOpener.h"

#include "model/KivWavAudioFormat.h"

#include <sys/stat.h>

KivSampleFileOpener::KivSampleFileOpener (juce::MemoryBlock key)
    : scrambleKey (std::move (key))
{
}

std::unique_ptr<juce::AudioFormatReader> KivSampleFileOpener::open (const juce::File& file) const
{
    if (! isRegularFile (file))
        return {};

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    formats.registerFormat (new KivWavAudioFormat (scrambleKey), false);

    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

bool KivSampleFileOpener::isRegularFile (const juce::File& file)
{
    struct stat info {};
    // An empty path is refused before stat is asked.
    return file.getFullPathName().isNotEmpty()
        && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode);
}
