#pragma once

#include <juce_core/juce_core.h>

/*  The operating system's own words for an errno value, as std::strerror gives them ("Permission
    denied"), but safe on any thread: strerror may hand back a buffer that every thread shares,
    and a sample check or a file read runs on host threads and loading workers at once. Callers
    format the text as they always have (some start it in lower case). */
struct KivSystemError
{
    /** The text for the error number; never empty ("Unknown error 1234" for a number the system
        does not know). */
    static juce::String describe (int errorNumber);
};
