#pragma once

#include <juce_core/juce_core.h>

/*  Reads a decimal number from text that came from outside (kit documents, SFZ files, sample
    metadata, typed values) as juce::String::getDoubleValue does, without its one fault: JUCE 7
    gathers the exponent's digits in an int, which overflows (undefined behaviour) on an
    exponent of ten digits or more. Such an exponent can only mean "far out of range", so it is
    cut to its first five significant digits first, which gives the same infinity or zero.

    Any thread; allocates only when it has to cut an exponent. */
namespace KivNumberText
{
    double toDouble (const juce::String& text);
}
