/*
 * Converts a normalised marker to a frame by rounding onto the last frame, and a frame back by
 * dividing by length - 1; the truncate helpers apply this to a mapping's markers.
 */
#include "editor/padeditor/KivSamplePosition.h"

#include "model/KivMapping.h"

#include <juce_core/juce_core.h>

#include <cmath>

int KivSamplePosition::of (float normalised, int length) noexcept
{
    if (length < 1)
        return 0;

    const auto last = (float) (length - 1);
    // E.g. length 5 and 0.6: 4 * 0.6 + 0.5 = 2.9, which floors to frame 2.
    const auto index = std::floor (last * juce::jlimit (0.0f, 1.0f, normalised) + 0.5f);
    return juce::jmin (length - 1, (int) index);
}

float KivSamplePosition::normalisedOf (double index, int length) noexcept
{
    if (length < 2)
        return 0.0f;

    return (float) juce::jlimit (0.0, 1.0, index / (double) (length - 1));
}

int KivSamplePosition::truncateStartOf (const KivMapping& mapping) noexcept
{
    return of (mapping.truncatestart.load(), mapping.length.load());
}

int KivSamplePosition::truncateEndOf (const KivMapping& mapping) noexcept
{
    return of (mapping.truncateend.load(), mapping.length.load());
}
