#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

/*  Copies of one parameter's change onto others (the pad and mapping multi-selections), made on
    the message thread a moment after the change instead of inside the parameter's callback.

    Why: a parameter calls its listeners while holding its own listener lock. Setting a second
    parameter from inside that callback takes the second one's lock while the first is held, and
    the copies run both ways (whichever mapping or pad is current), so two threads changing two
    selected parameters at once (a knob drag and the host's automation) would each hold one lock
    and wait for the other: a deadlock inside the host.

    Threads: `mark` runs on whatever thread changed the parameter (the audio thread included): two
    atomic stores, no lock, no allocation, no message. `copyPending` and the timer that calls it
    run on the message thread. A slot marked twice before the copy keeps the later source; the
    copy reads the parameter's value when it runs, so the last value always arrives. */
class KivDeferredCopies : private juce::Timer
{
public:
    /** Called on the message thread once per marked slot with the source given to `mark`. */
    using Copy = std::function<void (int slot, int source)>;

    KivDeferredCopies (int numSlots, Copy copy);
    ~KivDeferredCopies() override;

    /** Any thread. `source` is the caller's own note of where the change came from (not negative). */
    void mark (int slot, int source) noexcept;

    /** Message thread: makes every copy marked so far. The timer calls this every 20 ms; tests
        call it to make the copies at a known moment. */
    void copyPending();

    bool hasPending() const noexcept { return anyPending.load(); }

private:
    void timerCallback() override { copyPending(); }

    const int numSlots;
    std::unique_ptr<std::atomic<int>[]> sources;   // -1: nothing to copy
    std::atomic<bool> anyPending { false };
    Copy copy;

    JUCE_DECLARE_NON_COPYABLE (KivDeferredCopies)
};
