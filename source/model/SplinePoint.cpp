#include "model/SplinePoint.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Anything that is not at least 0 (NaN included) becomes 0, anything above 1 becomes 1.
    float clampUnit (float value) noexcept
    {
        if (! (value >= 0.0f))
            return 0.0f;

        return value > 1.0f ? 1.0f : value;
    }

    // Start points rank first and end points last; a point flagged as both counts as a start
    // point. A rank keeps the comparison a strict weak order even for damaged lists that hold
    // two start or two end points, which std::sort needs to stay inside the range.
    int orderRank (const SplinePoint& point) noexcept
    {
        if (point.isStartPoint.load())
            return 0;

        return point.isEndPoint.load() ? 2 : 1;
    }

    float orderX (const SplinePoint& point) noexcept
    {
        const auto x = point.x.load();
        return std::isnan (x) ? 0.0f : x;
    }
}

SplinePoint::SplinePoint (const SplinePoint& other) noexcept
{
    *this = other;
}

SplinePoint& SplinePoint::operator= (const SplinePoint& other) noexcept
{
    x.store (other.x.load());
    y.store (other.y.load());
    leftHandleX.store (other.leftHandleX.load());
    leftHandleY.store (other.leftHandleY.load());
    rightHandleX.store (other.rightHandleX.load());
    rightHandleY.store (other.rightHandleY.load());
    isStartPoint.store (other.isStartPoint.load());
    isEndPoint.store (other.isEndPoint.load());
    isSelected.store (other.isSelected.load());
    isLeftHandleSelected.store (other.isLeftHandleSelected.load());
    isRightHandleSelected.store (other.isRightHandleSelected.load());
    return *this;
}

void SplinePoint::setPosition (float newX, float newY) noexcept
{
    newX = clampUnit (newX);
    newY = clampUnit (newY);

    const auto oldX = x.load();
    const auto oldY = y.load();
    const auto oldLeftX = leftHandleX.load();
    const auto oldLeftY = leftHandleY.load();
    const auto oldRightX = rightHandleX.load();
    const auto oldRightY = rightHandleY.load();

    if (! isStartPoint.load() && ! isEndPoint.load())
        x.store (newX);

    y.store (newY);

    const auto currentX = x.load();
    leftHandleX.store (clampUnit (oldLeftX - oldX + currentX));
    leftHandleY.store (clampUnit (oldLeftY - oldY + newY));
    rightHandleX.store (clampUnit (oldRightX - oldX + currentX));
    rightHandleY.store (clampUnit (oldRightY - oldY + newY));
}

bool SplinePoint::goesBefore (const SplinePoint& a, const SplinePoint& b) noexcept
{
    const auto rankA = orderRank (a);
    const auto rankB = orderRank (b);

    if (rankA != rankB)
        return rankA < rankB;

    return orderX (a) < orderX (b);
}

void sortSplinePoints (SplinePoint** first, SplinePoint** last) noexcept
{
    if (first == nullptr || last == nullptr || last - first < 2)
        return;

    std::sort (first, last, [] (const SplinePoint* a, const SplinePoint* b)
               { return SplinePoint::goesBefore (*a, *b); });
}
