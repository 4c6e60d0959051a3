#pragma once

#include <juce_core/juce_core.h>

/** A file near `file` at which nothing exists yet: the file itself when free, else the first free
    name stem + "_" + a counter of at least three digits (000, 001, ...) + extension in the same
    folder. After 1000 taken names the result is an invalid juce::File(), and the caller writes
    nothing. */
juce::File getUniqueTempFile (const juce::File& file);

/** The start folder of a file dialog: the path itself when it is absolute and names an existing
    file or folder, else the user's music folder, or the home folder when there is none, or the
    root folder when neither can be used (KivSystemFolders). */
juce::File getDefaultFolder (const juce::String& path);

/** Writes samples start .. end - 1 of two channels as a 24-bit stereo WAV file, overwriting the
    file. Ok only when the file opened, every block was written and the file reads back whole;
    otherwise the reason (the operating system's, where it gave one), and a partly written file
    is deleted. Nothing is written when start >= end or when something other than a regular file
    exists at the path.
    Message thread or a worker; the arrays must hold at least `end` samples. */
juce::Result writeWavFile (const juce::File& file, int start, int end, const float* left, const float* right, float sampleRate);
