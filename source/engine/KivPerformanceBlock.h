#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>

/*  The per-kit values every voice reads: the twelve performance controls, the master gain and
    what the block processing learns from the host. The engine owns the one block of the kit and
    hands its address to each voice at construction; the editor builds a private block for its
    offline pad render.

    Layout, contiguous and in this order (32-bit words; the voices rely on it):

        word  0 ..  5   performanceValues[0..5]   "performance00".."performance05" as they are, 0..1
        word  6 .. 11   performanceValues[6..11]  2v - 1 of "performance06".."performance11", -1..1
        word 12         masterGain                (1.333333 * "volume")^2, 0.75 until the first value
        word 13         pitchBend                 -0.5..0.5, written by the block processing
        word 14         tempo                     host tempo in beats per minute
        word 15         songPosition              quarter notes * 0.25 while playing, -1 when stopped
        word 16         latencySamples (int)      the latency reported to the host

    Threads: the engine's parameter listener writes the performance values and the master gain on
    whichever thread moves the parameter; the audio thread writes the rest and every voice reads
    all of it on the audio thread. Each word is a lock-free atomic of the same size as the plain
    type, so a reader always sees a whole value; relaxed order is enough, no value depends on
    another. */
struct KivPerformanceBlock
{
    static constexpr int numPerformanceValues = 12;

    std::atomic<float> performanceValues[numPerformanceValues] {};
    std::atomic<float> masterGain { 0.75f };
    std::atomic<float> pitchBend { 0.0f };
    std::atomic<float> tempo { 0.0f };
    std::atomic<float> songPosition { 0.0f };
    std::atomic<int> latencySamples { 0 };
};

static_assert (std::atomic<float>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
static_assert (sizeof (std::atomic<float>) == sizeof (float) && sizeof (std::atomic<int>) == sizeof (int));
static_assert (std::is_standard_layout_v<KivPerformanceBlock>);
static_assert (offsetof (KivPerformanceBlock, masterGain)     == 12 * sizeof (float));
static_assert (offsetof (KivPerformanceBlock, pitchBend)      == 13 * sizeof (float));
static_assert (offsetof (KivPerformanceBlock, tempo)          == 14 * sizeof (float));
static_assert (offsetof (KivPerformanceBlock, songPosition)   == 15 * sizeof (float));
static_assert (offsetof (KivPerformanceBlock, latencySamples) == 16 * sizeof (float));
