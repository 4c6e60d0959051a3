#include "model/samples/KivSampleFileOpener.h"

#include "model/samples/KivWavAudioFormat.h"

#include <filesystem>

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
    std::error_code error;
    return file.getFullPathName().isNotEmpty()
        && std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}
