#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include "model/KivNumberText.h"

/*  Reading numbers from the attributes of a kit document, which may be damaged or hand-made:
    text that is not a number reads as 0, integers too large for 32 bits are held at the limits
    of int, and values that are not finite never reach the model. */
namespace KivDocumentValues
{
    /** The attribute's integer part as a 64-bit value, or the fallback when it is absent. */
    inline juce::int64 readLargeInt (const juce::XmlElement& element, const juce::String& name, juce::int64 fallback)
    {
        if (! element.hasAttribute (name))
            return fallback;

        return element.getStringAttribute (name).getLargeIntValue();
    }

    /** The attribute's integer part held inside the range of int, or the fallback when absent. */
    inline int readInt (const juce::XmlElement& element, const juce::String& name, int fallback)
    {
        constexpr auto lowest = (juce::int64) std::numeric_limits<int>::min();
        constexpr auto highest = (juce::int64) std::numeric_limits<int>::max();
        return (int) juce::jlimit (lowest, highest, readLargeInt (element, name, fallback));
    }

    /** The attribute as a float; the fallback when it is absent or not a finite number. */
    inline float readFloat (const juce::XmlElement& element, const juce::String& name, float fallback)
    {
        if (! element.hasAttribute (name))
            return fallback;

        const auto value = (float) KivNumberText::toDouble (element.getStringAttribute (name));
        return std::isfinite (value) ? value : fallback;
    }

    /** Held inside 0..1; NaN becomes 0. */
    inline float clampToUnit (float value) noexcept
    {
        if (! (value > 0.0f))
            return 0.0f;

        return value < 1.0f ? value : 1.0f;
    }
}
