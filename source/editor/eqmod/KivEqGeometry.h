#pragma once

#include "engine/dsp/KivFastMath.h"

#include <algorithm>

/*  The graphic EQ's axes: frequency on a note scale (MIDI note 0 at the left edge, note 146 at the
    right), gain linear in dB with 0 dB at mid-height and the display range R at the edges. The
    logarithm and power are the engine's fast ones, so handles sit where the filters put them. */
struct KivEqGeometry
{
    float width = 0.0f;  // W, whole pixels
    float height = 0.0f; // H, whole pixels
    float range = 34.0f; // R, dB

    float xForFrequency (float hz) const noexcept
    {
        if (! (hz > 0.0f))
            return 0.0f;

        const float note = 69.0f + 12.0f * KivFastMath::log2 (hz * 0.0022727272f);
        return std::clamp (width * note / 146.0f, 0.0f, std::max (width, 0.0f));
    }

    /** Not clamped: callers that set a band frequency clamp to the band's limits. The constants are
        the ones the handles were always placed with (close to 146/12 and 69/12). */
    float frequencyForX (float x) const noexcept
    {
        return 440.0f * KivFastMath::pow2 (x * 12.166637f / width - 5.749986f);
    }

    float yForGain (float db) const noexcept { return height / 2.0f - db * (height / 2.0f) / range; }
    float gainForY (float y) const noexcept { return range * (1.0f - 2.0f * y / height); }
};
