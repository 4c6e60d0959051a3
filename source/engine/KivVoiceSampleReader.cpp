/*
 * Reads one frame per call from a mapping's loaded sample. start copies a note's region into the
 * reader's own position and loop state. Each read then checks that the mapping still holds a
 * usable sample and decides whether the loop applies. It turns or wraps at the loop edges, blends
 * in a crossfade partner frame near the edge ahead, offsets the channel indices by jitter and
 * advances one frame in the current direction. position, direction and jitterSeed carry from call
 * to call, while the loop bounds stay as start set them.
 */
#include "engine/KivVoiceSampleReader.h"

#include "model/KivMapping.h"

#include <algorithm>

namespace
{
    // Scales a signed 32-bit seed into about -1..1.
    constexpr float twoToMinus31 = 4.656612873077393e-10f;
    constexpr float minimumJitter = 1.0e-4f;
    constexpr float minimumLoopFade = 0.01f;
    // Jitter leaves the first and last frames alone, where an offset would fall off the sample.
    constexpr int jitterMargin = 7;

    // Multiplying as unsigned makes overflow wrap instead of overflowing a signed int.
    int32_t multiplySeed (int32_t seed, uint32_t factor) noexcept
    {
        return (int32_t) ((uint32_t) seed * factor);
    }
}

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

bool KivVoiceSampleReader::isMovingUp() const noexcept
{
    // Reversed reads subtract direction from position, so in that case a negative direction moves
    // up.
    return reverse ? direction < 0.0f : direction > 0.0f;
}

void KivVoiceSampleReader::turnAtLoopEdges() noexcept
{
    if (pingPong)
    {
        const bool atUpperEdge = position >= loopEnd;
        const bool atLowerEdge = position <= loopStart;

        // Ping-pong only flips direction at an edge and does not move the position, so the next
        // advance steps back inside the loop.
        if (! reverse)
            direction = atUpperEdge ? -1.0f : (atLowerEdge ? 1.0f : direction);
        else
            direction = atLowerEdge ? -1.0f : (atUpperEdge ? 1.0f : direction);

        return;
    }

    // An ordinary loop jumps back by one loop length. Forward with loopStart 100 and loopEnd 200,
    // position 200 becomes 100; reversed, step -1 turns 100 into 200.
    const bool pastEdgeAhead = reverse ? position <= loopStart : position >= loopEnd;

    if (pastEdgeAhead)
        position += (int) (step * (float) (loopStart - loopEnd));
}

bool KivVoiceSampleReader::read (float& left, float& right, float jitter) noexcept
{
    left = right = 0.0f;

    if (mapping == nullptr)
        return true;

    const int length = mapping->length.load (std::memory_order_relaxed);
    const LoadedSample* sample = mapping->loadedSample.load (std::memory_order_acquire);

    if (length <= 0 || sample == nullptr || mapping->sampleChanged.load (std::memory_order_relaxed))
        return true;

    // The loop applies only when it is non-empty, the mapping's loop switch is on and the note is
    // not a region preview.
    const bool looping = loopStart < loopEnd
                         && mapping->loopenabled.load (std::memory_order_relaxed) > 0.5f
                         && ! isRegionPreview;

    const bool pastEnd = reverse ? endPosition >= position : position >= endPosition;

    if (! looping && (pastEnd || position >= length || position < 0))
    {
        // Resets the mapping's shown play position when the note ends.
        mapping->playPosition.store (0, std::memory_order_relaxed);
        return true;
    }

    if (looping)
        turnAtLoopEdges();

    // A mapping's length and its sample change together only under the container's lock, so
    // the frames actually present bound every index.
    const int frames = std::min (length, sample->getLength());

    if (frames <= 0)
        return true;

    const float* leftData = sample->left.begin();
    // If the right channel is shorter than the frames read (a mono sample), the left data serves
    // both sides.
    const float* rightData = sample->right.size() >= frames ? sample->right.begin() : leftData;
    auto clampIndex = [frames] (int index) { return std::clamp (index, 0, frames - 1); };

    float ownGain = 1.0f;
    float partnerLeft = 0.0f;
    float partnerRight = 0.0f;
    const float loopFade = mapping->loopfade.load (std::memory_order_relaxed);

    if (looping && loopFade > minimumLoopFade)
    {
        // The zone lies before the loop edge the read moves toward; across it the partner frame
        // beyond a loop edge fades in, so the jump (or the turn) lands on matching audio.
        const bool movingUp = isMovingUp();
        // The zone is loopfade times the loop length, halved for ping-pong. A loop of 1000..2000
        // with loopfade 0.2 gives 200 frames, or 100 for ping-pong.
        const float zone = loopFade * (float) (loopEnd - loopStart) * (pingPong ? 0.5f : 1.0f);
        float offset = -1.0f;

        if (movingUp)
        {
            const float zoneStart = (float) loopEnd - zone;
            if ((float) position >= zoneStart && position < loopEnd)
                offset = (float) position - zoneStart;
        }
        else
        {
            const float zoneEnd = (float) loopStart + zone;
            if ((float) position <= zoneEnd && position > loopStart)
                offset = zoneEnd - (float) position;
        }

        if (offset >= 0.0f)
        {
            const float h = offset / zone;
            const float distance = zone - (float) (int) offset;
            const bool beyondStart = movingUp != pingPong;
            // For an ordinary forward loop, the partner lies before loopStart at the distance
            // still left to loopEnd. With zone 200, position 1900 gives offset 100, h 0.5 and
            // partner 900. At 1999 the partner is 999, just before where the jump lands. Ping-pong
            // mirrors the partner beyond the edge it is approaching.
            const float partner = beyondStart ? (float) loopStart - distance : (float) loopEnd + distance;
            const int partnerIndex = clampIndex ((int) partner);

            ownGain = 1.0f - h;
            partnerLeft = h * leftData[partnerIndex];
            partnerRight = h * rightData[partnerIndex];
        }
    }

    int leftIndex = position;
    int rightIndex = position;

    if (jitter > minimumJitter && position > jitterMargin && position < length - jitterMargin)
    {
        // Jitter 1 gives offsets within about ±5 frames, and jitter 0.5 within about ±1.25. The
        // two multipliers give the channels different draws from one seed, and the right channel's
        // value becomes the next seed.
        const float scale = 5.0f * jitter * jitter * twoToMinus31;
        const int32_t leftSeed = multiplySeed (jitterSeed, 16807u);
        const int32_t rightSeed = multiplySeed (jitterSeed, 282475249u);
        leftIndex += (int) ((float) leftSeed * scale);
        rightIndex += (int) ((float) rightSeed * scale);
        jitterSeed = rightSeed;
    }

    // Clamping keeps the jittered and partner indices inside the frames actually present.
    left = leftData[clampIndex (leftIndex)] * ownGain + partnerLeft;
    right = rightData[clampIndex (rightIndex)] * ownGain + partnerRight;

    position = reverse ? (int) ((float) position - direction) : (int) ((float) position + direction);
    return false;
}
