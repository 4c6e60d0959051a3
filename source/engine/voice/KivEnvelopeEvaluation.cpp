/*
 * Evaluates a mapping's envelope at x by finding the first published segment whose x span contains
 * it and evaluating that segment's cubic Bezier there.
 */
#include "engine/voice/KivEnvelopeEvaluation.h"

#include "model/KivEnvelope.h"

#include <algorithm>

float evaluateEnvelope (const KivEnvelope& published, float x) noexcept
{
    // Clamped so a published count above maxPoints never reads past the stored points.
    const int count = std::min (published.getPublishedCount(), KivEnvelope::maxPoints);

    for (int i = 0; i + 1 < count; ++i)
    {
        const auto& from = published.getPublishedPoint (i);
        const auto& to = published.getPublishedPoint (i + 1);
        const float startX = from.x.load (std::memory_order_relaxed);
        const float endX = to.x.load (std::memory_order_relaxed);

        // The negated test also skips a NaN x; an x on a shared point takes the earlier segment,
        // whose value at t = 1 equals the next one's at t = 0.
        if (! (startX <= x && x <= endX))
            continue;

        float width = endX - startX;
        // A zero-width segment only matches x equal to both ends, so t is 0 and the value is p0.
        if (width == 0.0f)
            width = 1.0e-11f;

        const float t = (x - startX) / width;
        const float p0 = from.y.load (std::memory_order_relaxed);
        const float p1 = from.rightHandleY.load (std::memory_order_relaxed);
        const float p2 = to.leftHandleY.load (std::memory_order_relaxed);
        const float p3 = to.y.load (std::memory_order_relaxed);

        // Bezier in power form: with p0 0, p1 0, p2 1, p3 1 at t 0.5 it gives 0.75 - 0.25 = 0.5.
        const float value = p0
                          + 3.0f * (p1 - p0) * t
                          + 3.0f * (p2 - 2.0f * p1 + p0) * t * t
                          + (p3 - 3.0f * p2 + 3.0f * p1 - p0) * t * t * t;

        // Written so that a broken point (NaN) reads as 0 rather than passing through.
        return value > 0.0f ? std::min (value, 1.0f) : 0.0f;
    }

    return 0.0f;
}
