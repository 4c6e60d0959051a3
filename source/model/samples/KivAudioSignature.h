#pragma once

#include <juce_core/juce_core.h>

/*  What a sample file's first bytes say it is, whatever its name: the signature of a WAV (RIFF or
    RF64 with WAVE), AIFF (FORM with AIFF or AIFC), FLAC ("fLaC"), Ogg ("OggS") or MP3 file (a
    valid MPEG audio frame header followed, one frame length on, by a second one of the same
    stream). An ID3v2 tag in front is skipped, as FLAC and MP3 files may start with one; a tag
    that is all the file holds, or that claims more than the file holds, leaves the kind unknown.

    Reads a few bytes at the start and puts the stream back at its start. Any thread; the stream
    is used by one thread. */
struct KivAudioSignature
{
    enum class Kind { unknown, wav, aiff, flac, ogg, mp3 };

    static Kind of (juce::InputStream& stream);

    /** The format's name as the user knows it ("WAV", "Ogg Vorbis" ...); empty for unknown. */
    static juce::String nameOf (Kind kind);
};
