#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Opens sample files for decoding: JUCE's basic formats (WAV, AIFF, FLAC, Ogg Vorbis, MP3)
    followed by the scrambled format, the first format whose extension matches and that yields a
    reader winning.

    Only regular files are opened: a FIFO or a device would block or never end, so anything else at
    the path is refused before a stream is made. Each call builds its own format list, so one
    opener may be used from several worker threads at once.
*/
class KivSampleFileOpener
{
public:
    /** The key of scrambled files (see KivScrambleKey). */
    explicit KivSampleFileOpener (juce::MemoryBlock scrambleKey);

    /** A reader for the file, or null when it is not a regular file or no format can read it. */
    std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file) const;

    /** True when the path names a regular file (after following symbolic links). */
    static bool isRegularFile (const juce::File& file);

private:
    juce::MemoryBlock scrambleKey;
};
