#pragma once

/*  Loads a preset by its position in the sorted preset listing; positions outside the
    listing are ignored. Called for MIDI program changes from the message thread, and
    from the audio thread in the host's offline mode. */
class IProgramSelector
{
public:
    virtual ~IProgramSelector() = default;

    virtual void selectProgram (int index) = 0;
};
