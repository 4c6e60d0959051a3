#include "model/samples/KivSampleFileOpener.h"

#include "model/samples/KivSampleStreamGuard.h"
#include "model/samples/KivWavAudioFormat.h"

#include <filesystem>

namespace
{
    template <typename Format>
    std::unique_ptr<juce::AudioFormatReader> openGuarded (std::unique_ptr<juce::InputStream> stream)
    {
        if (stream == nullptr)
            return {};

        Format format;
        return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (stream.release(), true));
    }
}

KivSampleFileOpener::KivSampleFileOpener (juce::MemoryBlock key)
    : scrambleKey (std::move (key))
{
}

std::unique_ptr<juce::AudioFormatReader> KivSampleFileOpener::open (const juce::File& file) const
{
    if (! isRegularFile (file))
        return {};

    // The extension picks the format, as it always has. WAV and AIFF files go through the guard,
    // since JUCE's readers of those formats trust every size a file claims; a file whose content
    // is not of its extension's format is not read, as before.
    if (juce::WavAudioFormat().canHandleFile (file) || juce::AiffAudioFormat().canHandleFile (file))
    {
        const auto expected = juce::WavAudioFormat().canHandleFile (file) ? KivSampleStreamGuard::Kind::wav
                                                                          : KivSampleStreamGuard::Kind::aiff;
        auto guarded = KivSampleStreamGuard::guard (file.createInputStream());

        if (guarded.kind != expected)
            return {};

        return expected == KivSampleStreamGuard::Kind::wav ? openGuarded<juce::WavAudioFormat> (std::move (guarded.stream))
                                                           : openGuarded<juce::AiffAudioFormat> (std::move (guarded.stream));
    }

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
