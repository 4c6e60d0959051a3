/*
 * The constructor fixes the jitter seed, replacing 0 with 12. start points the reader at a
 * mapping, copies the note's region and resets a ping-pong turn to forward.
 */
#include "engine/voice/KivVoiceSampleReader.h"

#include "model/KivMapping.h"

KivVoiceSampleReader::KivVoiceSampleReader (int32_t seed) noexcept
    : jitterSeed (seed != 0 ? seed : 12)
{
}

void KivVoiceSampleReader::start (KivMapping& mappingToRead, const Region& region) noexcept
{
    mapping = &mappingToRead;
    reverse = region.reverse;
    endPosition = region.endPosition;
    position = region.position;
    loopStart = region.loopStart;
    loopEnd = region.loopEnd;
    step = reverse ? -1.0f : 1.0f;
    direction = 1.0f;
    pingPong = region.pingPong;
    isRegionPreview = region.isRegionPreview;
}
