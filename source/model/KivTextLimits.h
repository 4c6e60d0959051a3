#pragma once

#include <juce_core/juce_core.h>

/*  Lengths of the texts read from outside (plug-in states, presets, pad files, SFZ files, preset
    metadata), so that no stored text can make a name that the editor lays out, proposes in a
    file chooser or a host shows too long to handle. JUCE lays text out in one go: a kit name of
    about 1 MB, proposed as the file name of the save dialog, crashed the host.

    The limits are far above real use, so nothing a person or a file system makes is ever cut.
    Any thread; pure functions. */
struct KivTextLimits
{
    /** Kit, pad and preset names, a preset's author, sound bank and each of its tags, a MIDI
        map's parameter identifier. A kit name becomes a file name, and file systems keep at most
        255 bytes of one; a pad name is drawn on a pad about 100 pixels wide, though its field
        takes names of any length, and kits saved with names of a few thousand characters must
        load as they were. 4096 characters is sixteen times the longest file name and still laid
        out in no time. */
    static constexpr int maxNameLength = 4096;

    /** Free text: a preset's description, its whole list of tags. A few pages of prose. */
    static constexpr int maxTextLength = 16384;

    /** Paths (sample paths, the preset path): the longest path Windows can name is 32767
        characters, Linux's 4096 bytes. */
    static constexpr int maxPathLength = 32767;

    /** The name cut to maxNameLength characters. */
    static juce::String name (const juce::String& text);

    /** The text cut to maxTextLength characters. */
    static juce::String text (const juce::String& text);

    /** The path, or empty when it is longer than maxPathLength: no file system can hold such a
        path, and a path cut short could name another file. */
    static juce::String path (const juce::String& text);
};
