#include "model/samples/KivSampleFileOpener.h"

#include "model/KivSystemError.h"
#include "model/samples/KivAudioSignature.h"
#include "model/samples/KivSampleStreamGuard.h"
#include "model/samples/KivWavAudioFormat.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    using Kind = KivAudioSignature::Kind;
    using Opened = KivSampleFileOpener::Opened;

    // One stream serves every attempt: a reader made takes it, a failed attempt leaves it to the
    // caller (JUCE's readers let go of it then) rewound for the next decoder.
    std::unique_ptr<juce::AudioFormatReader> readerFrom (juce::AudioFormat& format, std::unique_ptr<juce::InputStream>& stream)
    {
        if (stream == nullptr)
            return {};

        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream.get(), false));

        if (reader != nullptr)
            stream.release();
        else
            stream->setPosition (0);

        return reader;
    }

    Kind kindOfExtension (const juce::File& file)
    {
        if (file.hasFileExtension ("wav;bwf"))  return Kind::wav;
        if (file.hasFileExtension ("aiff;aif")) return Kind::aiff;
        if (file.hasFileExtension ("flac"))     return Kind::flac;
        if (file.hasFileExtension ("ogg"))      return Kind::ogg;
        if (file.hasFileExtension ("mp3"))      return Kind::mp3;
        return Kind::unknown;
    }

    // In the system's words, as the user may have met them elsewhere: "permission denied".
    juce::String cannotOpenBecause (const juce::String& systemReason)
    {
        return "it cannot be opened: " + systemReason.substring (0, 1).toLowerCase() + systemReason.substring (1);
    }

    juce::String aFileOf (Kind kind)
    {
        const auto name = KivAudioSignature::nameOf (kind);
        return (kind == Kind::wav || kind == Kind::flac ? "a " : "an ") + name + " file";
    }

    // JUCE's WAV and AIFF readers trust every size a file claims: they only ever see the guard's
    // checked stream.
    Opened openGuarded (std::unique_ptr<juce::InputStream> stream, Kind kind)
    {
        auto guarded = KivSampleStreamGuard::guard (std::move (stream));
        const auto expected = kind == Kind::wav ? KivSampleStreamGuard::Kind::wav : KivSampleStreamGuard::Kind::aiff;

        if (guarded.kind != expected || guarded.stream == nullptr)
            return { {}, guarded.problem.isNotEmpty() ? guarded.problem : juce::String ("it is damaged") };

        std::unique_ptr<juce::AudioFormat> format;

        if (kind == Kind::wav)
            format = std::make_unique<juce::WavAudioFormat>();
        else
            format = std::make_unique<juce::AiffAudioFormat>();

        return { readerFrom (*format, guarded.stream), "it is damaged" };
    }

    // WAV and AIFF take the stream for good (the guard wraps it); the others leave it with the
    // caller when they cannot read it.
    Opened openAs (std::unique_ptr<juce::InputStream>& stream, Kind kind)
    {
        Opened opened;

        switch (kind)
        {
            case Kind::wav:
            case Kind::aiff:
                opened = openGuarded (std::move (stream), kind);
                break;

            case Kind::flac: { juce::FlacAudioFormat format; opened.reader = readerFrom (format, stream); break; }
            case Kind::ogg:  { juce::OggVorbisAudioFormat format; opened.reader = readerFrom (format, stream); break; }
            case Kind::mp3:  { juce::MP3AudioFormat format; opened.reader = readerFrom (format, stream); break; }
            case Kind::unknown: break;
        }

        if (opened.reader != nullptr)
            opened.problem.clear();
        else if (opened.problem.isEmpty())
            opened.problem = "it is damaged";

        return opened;
    }
}

KivSampleFileOpener::KivSampleFileOpener (juce::MemoryBlock key)
    : scrambleKey (std::move (key))
{
}

std::unique_ptr<juce::AudioFormatReader> KivSampleFileOpener::open (const juce::File& file) const
{
    return std::move (openExplained (file).reader);
}

KivSampleFileOpener::Opened KivSampleFileOpener::openExplained (const juce::File& file) const
{
    if (! isRegularFile (file))
        return { {}, "it is not a regular file" };

    if (file.hasFileExtension (undecodableExtensions))
        return { {}, file.getFileExtension().substring (1).toLowerCase() + " files cannot be decoded on this system", true };

    // A file this user may not read is no damaged audio: the system's reason says what is wrong.
    auto input = std::make_unique<juce::FileInputStream> (file);

    if (input->failedToOpen())
        return { {}, cannotOpenBecause (input->getStatus().getErrorMessage()) };

    auto opened = openContent (file, std::move (input));
    opened.undecodable = opened.reader == nullptr;
    return opened;
}

KivSampleFileOpener::Opened KivSampleFileOpener::openContent (const juce::File& file, std::unique_ptr<juce::InputStream> stream) const
{
    // A scrambled file's bytes are enciphered as a whole: only its name tells what it is.
    if (file.hasFileExtension (".kivwav"))
    {
        KivWavAudioFormat format (scrambleKey);

        if (auto reader = readerFrom (format, stream))
            return { std::move (reader), {} };

        return { {}, "it is not a scrambled sample that this installation can decipher, or it is damaged" };
    }

    // The signature is read from the stream the decoder then gets (it rewinds it).
    const auto content = KivAudioSignature::of (*stream);

    // A signature of these four formats is never found by chance at the start of another
    // format's file, so the content is read as what it is, whatever its name.
    if (content != Kind::unknown && content != Kind::mp3)
    {
        auto opened = openAs (stream, content);

        if (opened.reader == nullptr)
            opened.problem = "it is " + aFileOf (content) + ", but " + opened.problem;

        return opened;
    }

    // The extension's decoder, as always (the Ogg reader also finds audio after leading bytes of
    // something else); then MP3 for content that starts like MPEG audio.
    const auto named = kindOfExtension (file);

    if (named == Kind::flac || named == Kind::ogg || named == Kind::mp3)
        if (auto opened = openAs (stream, named); opened.reader != nullptr)
            return opened;

    if (content == Kind::mp3 && named != Kind::mp3)
        if (auto opened = openAs (stream, Kind::mp3); opened.reader != nullptr)
            return opened;

    if (content == Kind::mp3)
        return { {}, "it looks like MPEG audio, but it is damaged" };

    if (named == Kind::mp3)
        return { {}, "it is not an MP3 file, or it is damaged" };

    return { {}, "its content is not WAV, AIFF, FLAC, Ogg Vorbis or MP3 audio" };
}

juce::String KivSampleFileOpener::openingProblem (const juce::File& file)
{
    // Opened as the decoder would open it, and closed at once; no byte is read.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return cannotOpenBecause (KivSystemError::describe (errno));

    ::close (descriptor);
    return {};
}

bool KivSampleFileOpener::isRegularFile (const juce::File& file)
{
    std::error_code error;
    return file.getFullPathName().isNotEmpty()
        && std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}
