#include "editor/shell/KivDeferredCopies.h"

KivDeferredCopies::KivDeferredCopies (int n, Copy c)
    : numSlots (juce::jmax (0, n)), sources (std::make_unique<std::atomic<int>[]> ((size_t) numSlots)), copy (std::move (c))
{
    for (int i = 0; i < numSlots; ++i)
        sources[(size_t) i].store (-1, std::memory_order_relaxed);

    // A display frame: a copy arrives within one frame of its change, and the idle check is one
    // atomic load.
    startTimer (20);
}

KivDeferredCopies::~KivDeferredCopies()
{
    stopTimer();
}

void KivDeferredCopies::mark (int slot, int source) noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots) || source < 0)
        return;

    sources[(size_t) slot].store (source, std::memory_order_relaxed);
    anyPending.store (true, std::memory_order_release);
}

void KivDeferredCopies::copyPending()
{
    // Cleared before the scan: a mark landing during the scan either is taken by it or sets the
    // flag again for the next one.
    if (! anyPending.exchange (false, std::memory_order_acquire))
        return;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& source = sources[(size_t) slot];

        if (source.load (std::memory_order_relaxed) < 0)
            continue;

        const auto from = source.exchange (-1, std::memory_order_relaxed);

        if (from >= 0)
            copy (slot, from);
    }
}
