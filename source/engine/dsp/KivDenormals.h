#pragma once

#include <cmath>

/** Flushes values far below audibility to zero, so decaying filter states never reach the slow
    subnormal range, even on threads that have not switched denormals off (the editor's offline
    pad render runs on the message thread). */
struct KivDenormals
{
    static constexpr float floatLimit = 1.0e-18f;

    static float flush (float x) noexcept
    {
        return std::abs (x) < floatLimit ? 0.0f : x;
    }
};
