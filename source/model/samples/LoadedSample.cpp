#include "model/samples/LoadedSample.h"

bool LoadedSample::matches (const LoadedSample& wanted) const noexcept
{
    if (path != wanted.path || stretched != wanted.stretched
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
