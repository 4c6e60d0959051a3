#pragma once

#include "model/KivStringHash.h"

#include <juce_core/juce_core.h>

#include <unordered_set>
#include <utility>

/*  Strings, each once, in the order they were first added: what a kit load gathers of its
    hundreds of samples (the files refused, the lines of a notice, the missing paths shown). A
    hash set answers whether one is already here, where StringArray::addIfNotAlreadyThere searched
    the whole list for each new one, every comparison as long as the paths' shared folder.

    A value; not thread-safe: its owner guards it. */
class KivUniqueStrings
{
public:
    /** Adds text unless it is already here (the same bytes, see KivStringHash); true when added. */
    bool add (const juce::String& text)
    {
        if (! seen.insert (text).second)
            return false;

        strings.add (text);
        return true;
    }

    const juce::StringArray& get() const noexcept { return strings; }
    bool isEmpty() const noexcept { return strings.isEmpty(); }

    /** Hands out the strings and starts again empty. */
    juce::StringArray take()
    {
        seen.clear();
        return std::exchange (strings, {});
    }

private:
    juce::StringArray strings;
    std::unordered_set<juce::String, KivStringHash, KivStringHash::Equal> seen;
};
