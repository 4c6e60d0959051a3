/*
 * Turns a normalised control into state-variable high-pass coefficients, recomputing them only
 * when the control changes, and filters one sample per process call, returning the high-pass
 * output.
 */
#include "engine/dsp/OnsetHighpassFilter.h"

#include <algorithm>
#include <cmath>

void OnsetHighpassFilter::setCutoff (float c) noexcept
{
    // tuned forces the first call to compute, even if c happens to equal the initial lastControl
    // of -1.
    if (tuned && c == lastControl)
        return;

    lastControl = c;
    tuned = true;
    const float scale = 1.0f;
    float f = (std::exp (4.0f * c) - 1.0f) / (std::exp (4.0f) - 1.0f) * scale;
    f = std::max (0.0001f, std::min (0.99f, f));

    constexpr float r = 2.0f;
    g = std::tan (3.14159265f / 2.0f * f);
    k = 2.0f * r + g;
    h = 1.0f / (1.0f + 2.0f * r * g + g * g);
}

float OnsetHighpassFilter::process (float x) noexcept
{
    const float hp = (x - k * s1 - s2) * h;
    const float bp = g * hp + s1;
    s1 = g * hp + bp;
    const float lp = g * bp + s2;
    s2 = g * bp + lp;
    return hp;
}
