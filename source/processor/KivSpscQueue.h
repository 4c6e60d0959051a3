#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

/*  A fixed-size first-in first-out queue for exactly one producer thread and one consumer
    thread, without locks.

    All storage lives in the object, so pushing never allocates, frees or waits: the producer
    can be the audio thread. A push onto a full queue is refused and the item is dropped.

    The consumer moves each item out and leaves a default item in its slot, so whatever the
    item owns (a shared text, say) is released on the consumer's thread, never on the
    producer's. juce::AbstractFifo publishes the indices with acquire/release ordering, so the
    consumer only ever sees completely written slots. */
template <typename Item, int capacity>
class KivSpscQueue
{
public:
    static_assert (capacity > 0, "the queue needs room for at least one item");

    KivSpscQueue() = default;

    /** Producer thread only. False, and nothing queued, when the queue is full. */
    bool push (const Item& item) noexcept (std::is_nothrow_copy_assignable_v<Item>)
    {
        const auto scope = fifo.write (1);

        if (scope.blockSize1 != 1)
            return false;

        slots[(size_t) scope.startIndex1] = item;
        return true;
    }

    /** Consumer thread only. False when the queue is empty. */
    bool pop (Item& item)
    {
        const auto scope = fifo.read (1);

        if (scope.blockSize1 != 1)
            return false;

        auto& slot = slots[(size_t) scope.startIndex1];
        item = std::move (slot);
        slot = Item {};
        return true;
    }

private:
    // AbstractFifo keeps one slot free to tell a full queue from an empty one.
    static constexpr int numSlots = capacity + 1;

    juce::AbstractFifo fifo { numSlots };
    std::array<Item, (size_t) numSlots> slots {};

    JUCE_DECLARE_NON_COPYABLE (KivSpscQueue)
};
