#pragma once

/*  Loads a preset by its position in the sorted preset listing; positions outside the
    listing are ignored. Called for MIDI program changes from the message thread, and
    from the audio thread in the host's offline mode. */
class IProgramSelector
{
public:
    virtual ~IProgramSelector() = default;

    virtual void selectProgram (int index) = 0;

    /** The audio thread's call while the host renders offline: selects the program now when
        that can be done without waiting or reading files, and returns whether it did; false
        leaves the program to selectProgram on the message thread, right after the block. */
    virtual bool selectProgramAtOnce (int index)
    {
        selectProgram (index);
        return true;
    }
};
