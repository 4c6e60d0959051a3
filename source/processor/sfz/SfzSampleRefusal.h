#pragma once

#include <juce_core/juce_core.h>

/*  What the user is told of a region's sample that the import could not use, in the words a kit
    load tells its samples: "Failed to read file: <path> (<why>)." (KivSampleFileCheck), so that
    an instrument's silent pads are named in the same notice and the same way as a kit's.

    The import looks a sample up by the UTF-8 of the name its SFZ gives. Old instruments are often
    Latin-1 text naming files whose names on disk are Latin-1 bytes too, which no UTF-8 spelling
    reaches: when nothing is at the UTF-8 spelling, but the name's letters taken one byte each name
    a file, that file is the one meant, and the line names it (escaped, KivFileNameBytes) with the
    reason that its name must be renamed to UTF-8 text, after which the import finds it. Nothing
    is ever read or kept under that spelling.

    Message thread (it reads a file's header to tell why it holds no audio). Takes no lock. */
class SfzSampleRefusal
{
public:
    /** The line for a sample that the sampler could not read: the one the SFZ names by
        relativePath from its folder, which the import looked for at fullPath. */
    static juce::String lineFor (const juce::File& sfzFolder, const juce::String& relativePath,
                                 const juce::String& fullPath);

    /** The path that relativePath names from the folder when each of its letters is taken as one
        byte, escaped where those bytes are not UTF-8; empty when some letter is beyond one byte
        or the bytes are UTF-8 text (then no other file is meant). */
    static juce::String byteSpelling (const juce::File& sfzFolder, const juce::String& relativePath);
};
