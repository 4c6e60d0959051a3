/*
 * Wraps a state-variable high shelf for the summed stereo voice. The constructor sets a 1 kHz
 * shelf at Q 0.25, and setSampleRate moves its corner toward the top of the band. processSample
 * re-tunes the shelf's gain only when the amount changes, then filters and flushes each frame.
 */
#include "engine/dsp/KivHissShelf.h"

#include "engine/dsp/KivDenormals.h"
#include "engine/dsp/KivFastMath.h"

#include <algorithm>
#include <cmath>

KivHissShelf::KivHissShelf()
{
    filter.setFilter (1000.0f, shelfQ, StateVariableFilter::highShelf);
}

void KivHissShelf::setSampleRate (float sampleRate) noexcept
{
    filter.setSampleRate (sampleRate);
    // At 44100 Hz, rate / 2 - 20 is 22030, so the cap gives 10000 Hz; at 8000 Hz the corner is
    // 3980 Hz, and the floor of 0 stops very low rates from going negative.
    const float corner = std::max (0.0f, std::min (sampleRate * 0.5f - 20.0f, 10000.0f));
    filter.setFilter (corner, filter.getQ(), filter.getMode());
}

void KivHissShelf::reset() noexcept
{
    filter.reset();
}

void KivHissShelf::processSample (float& left, float& right, float amount) noexcept
{
    // Since lastHissAmount starts at 0, an amount of 0 never re-tunes, and neither does one equal
    // to the last tuned amount.
    if (amount != lastHissAmount)
        retune (amount);

    float frame[2] { left, right };
    filter.processStereo (frame);
    // The filter's double states decay below the float range long before they reach zero.
    left = KivDenormals::flush (frame[0]);
    right = KivDenormals::flush (frame[1]);
}

void KivHissShelf::retune (float amount) noexcept
{
    lastHissAmount = amount;

    // 10^(24 amount / 40) as a power of two.
    filter.gainA = KivFastMath::pow2 (1.9931188f * amount);
    // At amount 1 the gain is about 3.98 and its square root about 2.
    filter.sqrtGainA = std::sqrt (filter.gainA);
    filter.gainDb = 24.0f * amount;
    filter.setFilter (filter.getCutoff(), shelfQ, StateVariableFilter::highShelf);
}
