#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

/*  Things that wait in the processor until the message thread takes them: the messages that tell
    the user about refused or damaged input, and the alert notices that wait for an editor.

    Bounded: a host restoring a damaged state over and over, with nobody taking, must not grow the
    list without end. Any thread may post (a host restores state on its own thread, loading jobs
    run on workers); the list is guarded by its own lock, which is never held while anything else
    is called. */
template <typename Item>
class KivWaitingList
{
public:
    /** Keeps at most this many items of one group (see post); older ones go first. */
    static constexpr size_t maxKept = 32;

    /** Adds `item` at the end. When `keep` items of its group already wait (sameGroup (waiting,
        item) is true for them), the oldest of them goes first; other groups keep theirs. */
    template <typename SameGroup>
    void post (Item item, SameGroup sameGroup, size_t keep = maxKept)
    {
        const juce::ScopedLock sl (lock);
        const auto inGroup = [&] (const Item& waiting) { return sameGroup (waiting, item); };

        if ((size_t) std::count_if (items.begin(), items.end(), inGroup) >= keep)
            items.erase (std::find_if (items.begin(), items.end(), inGroup));

        items.push_back (std::move (item));
    }

    /** Adds `item` at the end; when maxKept items wait, the oldest goes first. */
    void post (Item item)
    {
        post (std::move (item), [] (const Item&, const Item&) { return true; });
    }

    /** Puts items taken earlier (oldest first) back ahead of those posted since, as if never
        taken. The bounds hold as after post: where more than keep (item) of one group wait (see
        post), the oldest of them go. */
    template <typename SameGroup, typename Keep>
    void putBack (std::vector<Item> older, SameGroup sameGroup, Keep keep)
    {
        const juce::ScopedLock sl (lock);
        std::move (items.begin(), items.end(), std::back_inserter (older));
        items.clear();

        // From the newest back: an item stays while fewer than keep (item) of its group are newer.
        for (auto it = older.rbegin(); it != older.rend(); ++it)
        {
            const auto newer = std::count_if (items.begin(), items.end(), [&] (const Item& kept) { return sameGroup (kept, *it); });

            if ((size_t) newer < keep (*it))
                items.insert (items.begin(), std::move (*it));
        }
    }

    /** The waiting items, oldest first; the list is then empty. */
    std::vector<Item> takeAll()
    {
        const juce::ScopedLock sl (lock);
        return std::exchange (items, {});
    }

private:
    juce::CriticalSection lock;
    std::vector<Item> items;
};
