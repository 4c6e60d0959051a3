#include "model/samples/LoadedSample.h"

#include "model/KivStringHash.h"

#include <cmath>

bool LoadedSample::matches (const LoadedSample& wanted) const noexcept
{
    if (refusedForMemory)
        return false;

    // Byte for byte: two names JUCE decodes alike may be two files (see KivStringHash).
    if (! KivStringHash::sameBytes (path, wanted.path) || stretched != wanted.stretched
        || fileSize != wanted.fileSize || fileModified != wanted.fileModified)
        return false;

    if (! stretched)
        return true;

    return stretchFactor == wanted.stretchFactor
        && stretchMode == wanted.stretchMode
        && grainSize == wanted.grainSize
        && offlinePitch == wanted.offlinePitch
        && preserveFormant == wanted.preserveFormant;
}

void LoadedSample::markFiniteFrames() noexcept
{
    // x * 0 is a zero for every finite x and NaN for the others; a sum of zeros stays a zero.
    float sum = 0.0f;

    for (const auto* channel : { &left, &right })
        for (auto value : *channel)
            sum += value * 0.0f;

    allFramesFinite = sum == 0.0f;
}
