#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Opens sample files for decoding: JUCE's basic formats (WAV, AIFF, FLAC, Ogg Vorbis, MP3) and
    the scrambled format.

    Which decoder reads a file: where the file's first bytes carry the signature of WAV, AIFF,
    FLAC or Ogg, that format's decoder, whatever the name says (an AIFF named ".wav" is read as
    AIFF); otherwise the decoder of its extension, and then, for content that starts like MPEG
    audio, the MP3 decoder. WAV and AIFF always go through KivSampleStreamGuard, whichever way
    they were chosen. Two kinds of file are read by their name only: ".kivwav" (the scrambled
    format, whose content has no signature) and ".m4a"/".caf", which cannot be decoded here.

    Only regular files are opened: a FIFO or a device would block or never end, so anything else at
    the path is refused before a stream is made. Each call builds its own formats, so one opener
    may be used from several worker threads at once.
*/
class KivSampleFileOpener
{
public:
    /** The key of scrambled files (see KivScrambleKey). */
    explicit KivSampleFileOpener (juce::MemoryBlock scrambleKey);

    struct Opened
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::String problem;   // when no reader: why, in words for the user ("its content is ...")

        // When no reader: no decoder here reads what the file holds (or a file of its kind); the
        // problem is not the file system's (not a regular file, no right to read it).
        bool undecodable = false;
    };

    /** A reader for the file, or none and the reason. */
    Opened openExplained (const juce::File& file) const;

    /** A reader for the file, or null when it is not a regular file or no format can read it. */
    std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file) const;

    /** Empty when this process may open the file for reading, else why not, with the operating
        system's reason ("it cannot be opened: permission denied"). Call it for regular files only:
        it opens the file (without blocking) and closes it again. */
    static juce::String openingProblem (const juce::File& file);

    /** True when the path names a regular file (after following symbolic links). */
    static bool isRegularFile (const juce::File& file);

    /** Extensions of files that are never decoded on this platform. */
    static inline const juce::String undecodableExtensions { "m4a;caf" };

private:
    // Picks the decoder for a file that opened, and makes its reader (or says why none reads it).
    Opened openContent (const juce::File& file, std::unique_ptr<juce::InputStream> stream) const;

    juce::MemoryBlock scrambleKey;
};
