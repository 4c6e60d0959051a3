#pragma once

#include "model/KivMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// A voice layer's read head over its mapping's loaded sample: one frame per call, forward or
// reversed, through the mapping's loop (ordinary or ping-pong, with an optional crossfade at the
// loop edge) and with the pad's sample jitter.
//
// Audio thread only (or the editor's thread for an offline voice). The mapping's sample and its
// settings are read without a lock through the model's atomic fields, once per run of samples; a
// replaced or dropped sample (the mapping's sampleChanged flag) ends the read at the next run.
// Nothing here allocates.
class KivVoiceSampleReader
{
public:
    // Where a note plays, in frames of the sample, as the layer start computed it.
    struct Region
    {
        int position = 0;
        int endPosition = 0;
        int loopStart = 0;
        int loopEnd = 0;
        bool reverse = false;
        bool pingPong = false;
        bool isRegionPreview = false;
    };

    // The seed drives the jitter; 0 would stick, so it is replaced.
    explicit KivVoiceSampleReader (int32_t seed) noexcept;

    void start (KivMapping& mappingToRead, const Region& region) noexcept;

    // Reads the frame at the read position and moves on. Returns true, with silence, when the
    // sample has ended (past the end or the sample's length without a loop, or no sample).
    // jitter is the pad's "jitter" value 0..1: up to +-5 jitter^2 frames of random offset,
    // drawn independently per channel. Runs once per source frame, so it is defined here, for
    // inlining into the sample stream.
    bool read (float& left, float& right, float jitter) noexcept
    {
        return read (left, right, jitter, settingsOf (mapping));
    }

    // The mapping's settings that every frame reads, read once per run of samples: a sample is
    // replaced or dropped only while the processor is suspended, between blocks.
    struct Settings
    {
        int length = 0;
        const LoadedSample* sample = nullptr;
        bool changed = true;
        bool loopEnabled = false;
        float loopFade = 0.0f;
    };

    static Settings settingsOf (const KivMapping* source) noexcept
    {
        if (source == nullptr)
            return {};

        // The pointer first: the mapping publishes a sample's length before the sample, so the
        // length read after it belongs to it (or to a later sample; every index is bounded by the
        // frames present as well).
        const auto* sample = source->loadedSample.load (std::memory_order_acquire);
        return { source->length.load (std::memory_order_relaxed), sample,
                 source->sampleChanged.load (std::memory_order_relaxed),
                 source->loopenabled.load (std::memory_order_relaxed) > 0.5f,
                 source->loopfade.load (std::memory_order_relaxed) };
    }

    Settings settings() const noexcept { return settingsOf (mapping); }

    bool read (float& left, float& right, float jitter, const Settings& settings) noexcept
    {
        left = right = 0.0f;

        if (mapping == nullptr)
            return true;

        const int length = settings.length;
        const LoadedSample* sample = settings.sample;

        if (length <= 0 || sample == nullptr || settings.changed)
            return true;

        const bool looping = isLooping (settings);

        const bool pastEnd = reverse ? endPosition >= position : position >= endPosition;

        if (! looping && (pastEnd || position >= length || position < 0))
        {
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
        const float* rightData = sample->right.size() >= frames ? sample->right.begin() : leftData;
        auto clampIndex = [frames] (int index) { return std::clamp (index, 0, frames - 1); };

        float ownGain = 1.0f;
        float partnerLeft = 0.0f;
        float partnerRight = 0.0f;
        const float loopFade = settings.loopFade;

        if (looping && loopFade > minimumLoopFade)
        {
            // Floats hold every frame index below 2^24 exactly; beyond it the zone's offsets and
            // the partner frame would round to even frames, so there the blend is worked out on
            // frames counted from the loop start.
            float h = 0.0f;
            int partner = 0;
            const int base = std::max (position, loopEnd) < exactFloatFrames ? 0 : loopStart;
            const bool inZone = crossfadeAt (loopFade, base, h, partner);

            if (inZone)
            {
                const int partnerIndex = clampIndex (partner);
                ownGain = 1.0f - h;
                partnerLeft = h * leftData[partnerIndex];
                partnerRight = h * rightData[partnerIndex];
            }
        }

        int leftIndex = position;
        int rightIndex = position;

        if (jitter > minimumJitter && position > jitterMargin && position < length - jitterMargin)
        {
            const float scale = 5.0f * jitter * jitter * twoToMinus31;
            const int32_t leftSeed = multiplySeed (jitterSeed, 16807u);
            const int32_t rightSeed = multiplySeed (jitterSeed, 282475249u);
            leftIndex += (int) ((float) leftSeed * scale);
            rightIndex += (int) ((float) rightSeed * scale);
            jitterSeed = rightSeed;
        }

        left = leftData[clampIndex (leftIndex)] * ownGain + partnerLeft;
        right = rightData[clampIndex (rightIndex)] * ownGain + partnerRight;

        // Whole frames in integer arithmetic: a float position stops moving at 2^24 frames
        // (about six minutes at 44.1 kHz), where adding one frame no longer changes the float.
        position += reverse ? -direction : direction;
        return false;
    }


    int getPosition() const noexcept { return position; }

    // The sample's frames as a plain run reads them, fixed for the run.
    struct PlainSource
    {
        const float* left = nullptr;
        const float* right = nullptr;
        int length = 0;
        int frames = 0;
        // Every frame of the sample is finite (LoadedSample::allFramesFinite).
        bool finite = false;
    };

    // Whether the run can read plainly: there is a sample to read (read would not return at
    // once), no jitter and no loop crossfade. Then source holds what readPlain reads.
    bool readsPlain (const Settings& settings, float jitter, PlainSource& source) const noexcept
    {
        if (mapping == nullptr || settings.length <= 0 || settings.sample == nullptr || settings.changed)
            return false;

        if (jitter > minimumJitter || (isLooping (settings) && settings.loopFade > minimumLoopFade))
            return false;

        const int frames = std::min (settings.length, settings.sample->getLength());

        if (frames <= 0)
            return false;

        source.left = settings.sample->left.begin();
        source.right = settings.sample->right.size() >= frames ? settings.sample->right.begin() : source.left;
        source.length = settings.length;
        source.frames = frames;
        source.finite = settings.sample->allFramesFinite;
        return true;
    }

    bool isLooping (const Settings& settings) const noexcept
    {
        return loopStart < loopEnd && settings.loopEnabled && ! isRegionPreview;
    }

    // read for a run that readsPlain allows, with `looping` as isLooping gives it: the same frames
    // and the same moves, without the checks that hold for the whole run.
    template <bool looping>
    bool readPlain (float& left, float& right, const PlainSource& source) noexcept
    {
        if constexpr (looping)
        {
            turnAtLoopEdges();
        }
        else
        {
            const bool pastEnd = reverse ? endPosition >= position : position >= endPosition;

            if (pastEnd || position >= source.length || position < 0)
            {
                left = right = 0.0f;
                mapping->playPosition.store (0, std::memory_order_relaxed);
                return true;
            }
        }

        const int index = std::clamp (position, 0, source.frames - 1);

        // The + 0.0f is the absent crossfade partner that read adds: it turns a -0 into +0 alike.
        left = source.left[index] + 0.0f;
        right = source.right[index] + 0.0f;

        position += reverse ? -direction : direction;
        return false;
    }

    // How many of the next reads readPlain<false> takes, reading forward, before any of its
    // checks could matter: each of them reads the frame at the position as it is (no end reached,
    // no index clamped) and moves on by one. 0 when the read does not move forward by one.
    int plainForwardReads (const PlainSource& source) const noexcept
    {
        if (reverse || direction != 1 || position < 0)
            return 0;

        return std::max (0, std::min ({ endPosition, source.length, source.frames }) - position);
    }

    // readPlain<false> for a read that plainForwardReads counted.
    void readPlainForward (float& left, float& right, const PlainSource& source) noexcept
    {
        left = source.left[position] + 0.0f;
        right = source.right[position] + 0.0f;
        ++position;
    }

    // count reads of readPlainForward, all counted by plainForwardReads, whose frames the caller
    // takes from the source itself.
    void skipPlainForward (int count) noexcept { position += count; }

private:
    static constexpr float twoToMinus31 = 4.656612873077393e-10f;
    static constexpr float minimumJitter = 1.0e-4f;
    static constexpr float minimumLoopFade = 0.01f;
    // Jitter leaves the first and last frames alone, where an offset would fall off the sample.
    static constexpr int jitterMargin = 7;

    static int32_t multiplySeed (int32_t seed, uint32_t factor) noexcept
    {
        return (int32_t) ((uint32_t) seed * factor);
    }

    static constexpr int exactFloatFrames = 1 << 24;

    // Whether the read position lies in the crossfade zone before the loop edge the read moves
    // toward; if so, the partner frame's weight h and the partner frame beyond a loop edge, so
    // the jump (or the turn) lands on matching audio. The float arithmetic runs on frames counted
    // from base, which keeps them small enough to be exact.
    bool crossfadeAt (float loopFade, int base, float& h, int& partner) const noexcept
    {
        const bool movingUp = isMovingUp();
        const int from = loopStart - base, to = loopEnd - base, at = position - base;
        const float zone = loopFade * (float) (to - from) * (pingPong ? 0.5f : 1.0f);
        float offset = -1.0f;

        if (movingUp)
        {
            const float zoneStart = (float) to - zone;
            if ((float) at >= zoneStart && at < to)
                offset = (float) at - zoneStart;
        }
        else
        {
            const float zoneEnd = (float) from + zone;
            if ((float) at <= zoneEnd && at > from)
                offset = zoneEnd - (float) at;
        }

        if (! (offset >= 0.0f))
            return false;

        h = offset / zone;
        const float distance = zone - (float) (int) offset;
        const bool beyondStart = movingUp != pingPong;
        // Rounded down: relative frames can be negative where absolute ones are not (below frame 0
        // the two roundings differ, but the partner is then clamped to frame 0 either way).
        partner = base + (int) std::floor (beyondStart ? (float) from - distance : (float) to + distance);
        return true;
    }

    bool isMovingUp() const noexcept
    {
        return reverse ? direction < 0 : direction > 0;
    }

    void turnAtLoopEdges() noexcept
    {
        if (pingPong)
        {
            const bool atUpperEdge = position >= loopEnd;
            const bool atLowerEdge = position <= loopStart;

            if (! reverse)
                direction = atUpperEdge ? -1 : (atLowerEdge ? 1 : direction);
            else
                direction = atLowerEdge ? -1 : (atUpperEdge ? 1 : direction);

            return;
        }

        const bool pastEdgeAhead = reverse ? position <= loopStart : position >= loopEnd;

        if (pastEdgeAhead)
            position += step * (loopStart - loopEnd);
    }


    KivMapping* mapping = nullptr;
    bool reverse = false;
    int endPosition = 0;
    int position = 0;
    int loopStart = 0;
    int loopEnd = 0;
    // -1 when reversed, else +1: the sign of the jump back by one loop length.
    int step = 1;
    // +1 at each start; ping-pong loops turn it at their edges.
    int direction = 1;
    bool pingPong = false;
    int32_t jitterSeed;
    bool isRegionPreview = false;
};
