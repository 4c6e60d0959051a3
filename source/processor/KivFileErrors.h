#pragma once

#include <juce_core/juce_core.h>

/*  Why the operating system refused to create, write or rename a file, in words for the user: a
    save that fails names the true reason (a name too long, a folder that may not be written to,
    a full disk) rather than guessing. Any thread. */
struct KivFileErrors
{
    /** The reason for an errno value, starting in lower case ("the disk is full"). */
    static juce::String describe (int errorNumber);
};
