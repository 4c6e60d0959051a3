/*
 * Hit-tests one envelope point and its two handles in screen space. The position interface turns
 * the point's stored coordinates into pixels, and the part that was grabbed is recorded in the
 * point's own selection flags.
 */
#include "editor/eqmod/SplinePointView.h"

#include "model/SplinePoint.h"

namespace
{
    // Lower bounds included, upper bounds excluded.
    bool inBox (juce::Point<float> centre, int halfWidth, int halfHeight, float x, float y)
    {
        // Boxes are half-open: a centre at x 100 with half width 8 covers 92 up to, but not
        // including, 108.
        return x >= centre.x - (float) halfWidth && x < centre.x + (float) halfWidth
            && y >= centre.y - (float) halfHeight && y < centre.y + (float) halfHeight;
    }
}

SplinePointView::SplinePointView (SplinePoint& p, const IPositionInformation& pos) : point (&p), position (&pos) {}

bool SplinePointView::onLeftHandle (float x, float y) const
{
    const int half = (int) (size * 0.5);
    return inBox (position->toScreen (point->leftHandleX, point->leftHandleY), half, half, x, y);
}

bool SplinePointView::onRightHandle (float x, float y) const
{
    const int half = (int) (size * 0.5);
    return inBox (position->toScreen (point->rightHandleX, point->rightHandleY), half, half, x, y);
}

bool SplinePointView::onPoint (float x, float y) const
{
    const int half = (int) (size * 0.5);
    // The point's box is twice as wide as it is high: its half width is the full size, 16, against
    // a half height of 8.
    return inBox (position->toScreen (point->x, point->y), size, half, x, y);
}

bool SplinePointView::hitTest (float x, float y) const
{
    return onLeftHandle (x, y) || onRightHandle (x, y) || onPoint (x, y);
}

bool SplinePointView::select (float x, float y)
{
    // The left handle is tested first, so where both handles' boxes overlap, the right handle wins
    // and clears the left.
    if (onLeftHandle (x, y) && ! point->isStartPoint)
    {
        point->isLeftHandleSelected = true;
        point->isRightHandleSelected = false;
    }

    if (onRightHandle (x, y) && ! point->isEndPoint)
    {
        point->isRightHandleSelected = true;
        point->isLeftHandleSelected = false;
    }

    // Flags are only set here, never cleared, so a point selected earlier keeps returning true.
    if (onPoint (x, y) || point->isLeftHandleSelected || point->isRightHandleSelected)
        point->isSelected = true;

    return point->isSelected;
}
