#pragma once

#include <atomic>
#include <cstdint>

/** Counts changes, in any mapping of the process, of what the plug-in's latency depends on: a
    mapping's pre-delay and whether it holds a sample. Whoever stores such a change bumps the count
    after the store; the audio thread rescans the kit's mappings for the latency only when the
    count has moved since its last scan (Engine::refreshLatency), instead of every block. One count
    for every instance: a change in one instance costs the others one extra scan, no more. */
namespace KivLatencyInputs
{
    inline std::atomic<uint32_t> generation { 0 };

    inline void changed() noexcept { generation.fetch_add (1, std::memory_order_release); }

    inline uint32_t current() noexcept { return generation.load (std::memory_order_acquire); }
}
