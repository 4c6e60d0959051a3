#pragma once

#include <juce_core/juce_core.h>

/** True when id is exactly stem followed by suffix ("volume" + "pad05" for "volumepad05").
    Compares in place without building the identifier, so the parameter listeners can test their
    rows on the audio thread without allocating. */
inline bool isStemWithSuffix (const juce::String& id, const juce::String& stem, const juce::String& suffix) noexcept
{
    auto p = id.getCharPointer();

    for (auto s = stem.getCharPointer(); ! s.isEmpty(); ++s, ++p)
        if (*p != *s)
            return false;

    for (auto s = suffix.getCharPointer(); ! s.isEmpty(); ++s, ++p)
        if (*p != *s)
            return false;

    return p.isEmpty();
}
