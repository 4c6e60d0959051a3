#pragma once

// Sample files that exist and that this user may read, but in which no decoder finds audio: 30 000
// random bytes named ".wav", an ".m4a" (no decoder for it on this platform), a scrambled file
// that does not decipher, and a valid WAV of no frames. Kits and pad files that name one of them,
// beside a file that loads, and what the user is told of each. Only juce_core.
#include "support/KivUnreadableKit.h"

#include <vector>

namespace KivUndecodableKit
{
    enum class Kind { randomBytesWav, m4a, scrambled, noFrames };

    struct Sample
    {
        const char* what;
        Kind kind;
        const char* fileName;
        const char* why;   // as a dropped file's refusal gives it (a scrambled file is only
                           // deciphered on loading: the loader's)
    };

    inline const std::vector<Sample>& samples()
    {
        static const std::vector<Sample> all {
            { "random bytes named .wav", Kind::randomBytesWav, "noise.wav",
              "no decoder can read it: its content is not WAV, AIFF, FLAC, Ogg Vorbis or MP3 audio" },
            { "an .m4a", Kind::m4a, "loop.m4a", "no decoder can read it: m4a files cannot be decoded on this system" },
            { "a scrambled file that does not decipher", Kind::scrambled, "garbled.kivwav",
              "no decoder can read it: it is not a scrambled sample that this installation can decipher, or it is damaged" },
            { "a WAV of no frames", Kind::noFrames, "silence.wav", "it holds no audio" } };
        return all;
    }

    /** A valid 16-bit mono PCM WAV at 48 kHz whose data chunk holds no frame. */
    inline bool writeWavOfNoFrames (const juce::File& file)
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (36);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);          // PCM
        out.writeShort (1);          // mono
        out.writeInt (48000);
        out.writeInt (48000 * 2);    // bytes per second
        out.writeShort (2);          // bytes per frame
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (0);
        return file.replaceWithData (out.getData(), out.getDataSize());
    }

    /** The same bytes every run: a seeded generator. */
    inline juce::MemoryBlock randomBytes (int size, juce::int64 seed)
    {
        juce::Random random (seed);
        juce::MemoryBlock bytes ((size_t) size);

        for (int i = 0; i < size; ++i)
            static_cast<juce::uint8*> (bytes.getData())[i] = (juce::uint8) random.nextInt (256);

        return bytes;
    }

    inline bool write (const juce::File& file, Kind kind)
    {
        switch (kind)
        {
            case Kind::randomBytesWav:
            case Kind::scrambled:
            {
                const auto bytes = randomBytes (30000, kind == Kind::scrambled ? 7 : 3);
                return file.replaceWithData (bytes.getData(), bytes.getSize());
            }

            case Kind::m4a:
            {
                // The start of an MPEG-4 audio file: its size, "ftyp", the brand "M4A ".
                static const char header[] { 0, 0, 0, 0x20, 'f', 't', 'y', 'p', 'M', '4', 'A', ' ', 0, 0, 0, 0 };
                juce::MemoryBlock bytes (header, sizeof (header));
                bytes.append (randomBytes (4000, 5).getData(), 4000);
                return file.replaceWithData (bytes.getData(), bytes.getSize());
            }

            case Kind::noFrames:
                return writeWavOfNoFrames (file);
        }

        return false;
    }

    /** What the user is told of the file, once per load. */
    inline juce::String toldOf (const juce::File& file, const Sample& sample)
    {
        return "Failed to read file: " + file.getFullPathName() + " (" + sample.why + ").";
    }

    /** A kit's pad element: one mapping for each path, in order (paths of plain characters). */
    inline juce::String pad (const juce::StringArray& paths)
    {
        juce::String text;
        text << "<pad version=\"13\" activemappings=\"" << paths.size() << "\"><mappings>";

        for (const auto& path : paths)
            text << "<mapping path=\"" << path << "\"/>";

        return text + "</mappings></pad>";
    }

    /** A kit of these pads (each a list of paths), pad 0 first. */
    inline juce::String kitDocument (const std::vector<juce::StringArray>& pads)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<kivbeat version=\"13\" name=\"Undecodable\"><pads>");

        for (const auto& paths : pads)
            text << pad (paths);

        return text + "</pads></kivbeat>";
    }

    /** A pad file of one pad. */
    inline juce::String padDocument (const juce::StringArray& paths)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n" + pad (paths);
    }
}
