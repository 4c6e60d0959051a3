#pragma once

#include <juce_core/juce_core.h>

/** A message for the user about refused or damaged input: a title and a text. */
struct KivUserMessage
{
    juce::String title;
    juce::String text;
};
