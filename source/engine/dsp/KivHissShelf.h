#pragma once

#include "engine/dsp/StateVariableFilter.h"

/** The pad's "hiss" control: a broad high shelf near the top of the band that lifts the highs by
    up to 24 dB on the summed voice.

    Runs on the audio thread. The shelf is re-tuned only when the amount differs from the one it
    was last tuned for, so a steady setting costs nothing beyond the filter itself.
*/
class KivHissShelf
{
public:
    KivHissShelf();

    /** Moves the corner to min (rate / 2 - 20, 10000) Hz for the new rate; the gain is kept. */
    void setSampleRate (float sampleRate) noexcept;

    /** Clears the filter's states (at each note start). */
    void reset() noexcept;

    /** Filters one stereo frame in place with the pad's "hiss" value 0..1 (0 .. +24 dB). */
    void processSample (float& left, float& right, float amount) noexcept;

private:
    void retune (float amount) noexcept;

    static constexpr float shelfQ = 0.25f;

    StateVariableFilter filter;
    float lastHissAmount = 0.0f;
};
