#pragma once

#include <cstdint>
#include <cstring>

// The values every voice reads through the one pointer it is given at construction: the twelve
// performance values, then master gain, pitch bend, tempo and song position (floats) and the
// latency in samples (a 32-bit integer in the float-sized slot after them). The engine owns and
// writes the live block; the editor's offline pad render makes a private one.
//
// Voices only read the block, sample by sample, without a lock: each slot is written whole.
namespace KivPerformanceBlock
{
    constexpr int numPerformanceValues = 12;
    constexpr int masterGainIndex = 12;
    constexpr int pitchBendIndex = 13;
    constexpr int tempoIndex = 14;
    constexpr int songPositionIndex = 15;
    constexpr int latencySamplesIndex = 16;
    constexpr int size = 17;

    static_assert (sizeof (float) == sizeof (int32_t), "the latency shares a float-sized slot");

    // Slots are written whole by other threads (parameter listeners on the message or the host's
    // automation thread), so they are read whole too: a relaxed atomic load, a plain move.
    inline float readSlot (const float* block, int index) noexcept
    {
        float value;
        __atomic_load (&block[index], &value, __ATOMIC_RELAXED);
        return value;
    }

    inline float masterGain (const float* block) noexcept { return readSlot (block, masterGainIndex); }
    inline float tempo (const float* block) noexcept { return readSlot (block, tempoIndex); }
    inline float songPosition (const float* block) noexcept { return readSlot (block, songPositionIndex); }

    inline int32_t latencySamples (const float* block) noexcept
    {
        int32_t latency;
        std::memcpy (&latency, block + latencySamplesIndex, sizeof (latency));
        return latency;
    }

    inline void setLatencySamples (float* block, int32_t latency) noexcept
    {
        std::memcpy (block + latencySamplesIndex, &latency, sizeof (latency));
    }
}
