#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class IKivProcessor;
class KivPad;

/*  A pad rendered to a WAV file for a drag out of the editor.

    Every export goes into one folder of our own under the temporary folder, named from the pad
    name made legal (no separators, no "..", bounded length) and the pad index; an existing name
    gets a counter. Exports of ours older than an hour are deleted when a new one is made (a drop
    target has copied or moved them by then). Message thread. */
class KivPadExport
{
public:
    static constexpr int maxNameLength = 64;

    /** The export folder ("kivbeat-pad-exports" in the temporary folder). */
    static juce::File folder();

    /** The pad name as a safe file-name stem: separators and characters files may not carry
        become "_", ".." and leading/trailing dots and spaces go, at most maxNameLength
        characters; "Pad" when nothing is left. */
    static juce::String legalStem (const juce::String& name);

    /** name-DD.wav in the export folder, unique. Invalid when no free name is left. */
    static juce::File fileFor (const juce::String& padName, int padIndex);

    /** Renders the pad as the engine plays it now and writes it; the file, or an invalid
        juce::File when nothing was rendered or the write failed (nothing then stays behind). */
    static juce::File write (IKivProcessor& processor, KivPad& pad);

    /** Deletes our exports older than `age` (a new export calls it with an hour). */
    static void cleanUp (juce::RelativeTime age);
};
