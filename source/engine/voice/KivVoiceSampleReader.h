#pragma once

#include "model/KivMapping.h"

#include <algorithm>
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

        return { source->length.load (std::memory_order_relaxed), source->loadedSample.load (std::memory_order_acquire),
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

        const bool looping = loopStart < loopEnd && settings.loopEnabled && ! isRegionPreview;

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
            // The zone lies before the loop edge the read moves toward; across it the partner frame
            // beyond a loop edge fades in, so the jump (or the turn) lands on matching audio.
            const bool movingUp = isMovingUp();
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
            const float scale = 5.0f * jitter * jitter * twoToMinus31;
            const int32_t leftSeed = multiplySeed (jitterSeed, 16807u);
            const int32_t rightSeed = multiplySeed (jitterSeed, 282475249u);
            leftIndex += (int) ((float) leftSeed * scale);
            rightIndex += (int) ((float) rightSeed * scale);
            jitterSeed = rightSeed;
        }

        left = leftData[clampIndex (leftIndex)] * ownGain + partnerLeft;
        right = rightData[clampIndex (rightIndex)] * ownGain + partnerRight;

        position = reverse ? (int) ((float) position - direction) : (int) ((float) position + direction);
        return false;
    }


    int getPosition() const noexcept { return position; }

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

    bool isMovingUp() const noexcept
    {
        return reverse ? direction < 0.0f : direction > 0.0f;
    }

    void turnAtLoopEdges() noexcept
    {
        if (pingPong)
        {
            const bool atUpperEdge = position >= loopEnd;
            const bool atLowerEdge = position <= loopStart;

            if (! reverse)
                direction = atUpperEdge ? -1.0f : (atLowerEdge ? 1.0f : direction);
            else
                direction = atLowerEdge ? -1.0f : (atUpperEdge ? 1.0f : direction);

            return;
        }

        const bool pastEdgeAhead = reverse ? position <= loopStart : position >= loopEnd;

        if (pastEdgeAhead)
            position += (int) (step * (float) (loopStart - loopEnd));
    }


    KivMapping* mapping = nullptr;
    bool reverse = false;
    int endPosition = 0;
    int position = 0;
    int loopStart = 0;
    int loopEnd = 0;
    // -1 when reversed, else +1: the sign of the jump back by one loop length.
    float step = 1.0f;
    // +1 at each start; ping-pong loops turn it at their edges.
    float direction = 1.0f;
    bool pingPong = false;
    int32_t jitterSeed;
    bool isRegionPreview = false;
};
