#pragma once

#include <juce_graphics/juce_graphics.h>

struct SplinePoint;

/** Converts between the modulation envelope's coordinates (time 0..1 over the truncated sample,
    value 0..1) and the editor's pixels. */
class IPositionInformation
{
public:
    virtual ~IPositionInformation() = default;
    virtual juce::Point<float> toScreen (float time, float value) const = 0;
    virtual int timeToX (float time) const = 0;
    /** The sample index under x (inside the truncated range), not yet a time. */
    virtual int xToTime (float x) const = 0;
    virtual float valueToY (float value) const = 0;
    virtual float yToValue (float y) const = 0;
};
