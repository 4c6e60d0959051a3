#pragma once

// A kit on disk whose samples the tests take the right to read away from (see KivWithoutReadRight):
// pad 0 plays a file anybody may read, pads 1 and 2 the same file that will be refused, pad 3 a
// file that exists nowhere (unless left out); and a pad file naming the refused file, then the
// readable one. Only juce_core, so module tests can use it.
#include <juce_core/juce_core.h>

namespace KivUnreadableKit
{
    /** A 16-bit mono PCM WAV at 48 kHz: a tenth of a second of a 1 kHz square wave. */
    inline bool writeWav (const juce::File& file)
    {
        constexpr int frames = 4800, rate = 48000;
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (36 + frames * 2);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);          // PCM
        out.writeShort (1);          // mono
        out.writeInt (rate);
        out.writeInt (rate * 2);     // bytes per second
        out.writeShort (2);          // bytes per frame
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (frames * 2);

        for (int i = 0; i < frames; ++i)
            out.writeShort ((short) ((i / 24) % 2 == 0 ? 8000 : -8000));

        return file.replaceWithData (out.getData(), out.getDataSize());
    }

    struct Files
    {
        juce::File folder, readable, refused;
        juce::String missing { "/nowhere/gone.wav" };

        /** What the user is told of the refused file. */
        juce::String toldOfRefused() const
        {
            return "Failed to read file: " + refused.getFullPathName() + " (it cannot be opened: permission denied).";
        }

        /** Without the missing file, pad 3 is left empty. */
        juce::String kitDocument (bool withMissingFile = true) const
        {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<kivbeat version=\"13\" name=\"Locked\"><pads>"
                   + pad ({ readable.getFullPathName() }) + pad ({ refused.getFullPathName() })
                   + pad ({ refused.getFullPathName() }) + (withMissingFile ? pad ({ missing }) : juce::String())
                   + "</pads></kivbeat>";
        }

        juce::String padDocument() const
        {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                   + pad ({ refused.getFullPathName(), readable.getFullPathName() });
        }

    private:
        static juce::String pad (const juce::StringArray& paths)
        {
            juce::String text;
            text << "<pad version=\"13\" activemappings=\"" << paths.size() << "\"><mappings>";

            for (const auto& path : paths)
                text << "<mapping path=\"" << path << "\"/>";

            return text + "</mappings></pad>";
        }
    };

    /** Writes the two sample files into `folder` (made if need be), readable by anybody. */
    inline Files write (const juce::File& folder)
    {
        Files files;
        files.folder = folder;
        files.readable = folder.getChildFile ("kick.wav");
        files.refused = folder.getChildFile ("locked.wav");

        if (! folder.createDirectory() || ! writeWav (files.readable) || ! writeWav (files.refused))
            return {};

        return files;
    }
}
