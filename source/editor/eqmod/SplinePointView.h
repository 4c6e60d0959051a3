#pragma once

#include "editor/eqmod/IPositionInformation.h"

struct SplinePoint;

/** The editor's handle on one envelope point: where it and its two handles can be grabbed.
    Not a component; the point belongs to the envelope, which keeps it alive for its own life. */
class SplinePointView
{
public:
    SplinePointView (SplinePoint& point, const IPositionInformation& position);

    /** True when (x, y) lies on either handle's 16 x 16 box or the point's 32 x 16 box. */
    bool hitTest (float x, float y) const;

    /** Marks the handle or point under (x, y) as the point's selection; true when the point is
        now selected. The start point has no left handle, the end point no right handle. */
    bool select (float x, float y);

    const int size = 16;
    SplinePoint* point;
    const IPositionInformation* position;

private:
    bool onLeftHandle (float x, float y) const;
    bool onRightHandle (float x, float y) const;
    bool onPoint (float x, float y) const;
};
