#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/*  Stands between a WAV or AIFF file and JUCE's readers of those formats, which trust the sizes
    a file claims: a LIST/adtl chunk longer than the file spins the WAV reader forever inside its
    constructor, text chunks reach juce::String unchecked, and a 44-byte header can claim 2^28
    frames that the loader would then allocate.

    The guard walks the file's chunks itself, with every size checked against what the file holds,
    and hands the reader a spliced stream with only the chunks it needs for audio and loop points:
    the format chunk, the loop chunk ("smpl", WAV only) and the sound data, whose length is cut to
    the bytes actually present. A chunk that runs past the end of the file ends the walk (a file
    written by a program that was stopped part-way keeps what precedes it); no text chunk is ever
    passed on. Anything that is neither WAV nor AIFF is handed back untouched.

    Any thread; the returned stream reads the source it was given and is used by one thread. */
class KivSampleStreamGuard
{
public:
    enum class Kind { wav, aiff, other };

    struct Guarded
    {
        Kind kind = Kind::other;
        std::unique_ptr<juce::InputStream> stream;   // null when a WAV or AIFF file was refused
        juce::String problem;                         // why it was refused
    };

    /** Most channels a WAV or AIFF file may claim: far beyond any recording, and small enough
        that a frame always fits JUCE's read buffer. */
    static constexpr int maxChannels = 256;

    /** Most chunks walked in one file; real files hold a handful. */
    static constexpr int maxChunks = 4096;

    /** Largest format or loop chunk passed on. */
    static constexpr juce::uint32 maxSmallChunkBytes = 65536;

    static Guarded guard (std::unique_ptr<juce::InputStream> source);
};
