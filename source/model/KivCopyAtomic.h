#pragma once

#include <atomic>

namespace KivAtomic
{
    // Copies one setting of a pad or mapping into another (snapshots and copies on the message
    // thread); each value is read and written atomically on its own, as the audio thread reads it.
    template <typename Value>
    void copyAtomic (std::atomic<Value>& destination, const std::atomic<Value>& source) noexcept
    {
        destination.store (source.load());
    }
}
