#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/*  Finds positions in a table that is filled once and never changes afterwards, by a hash of
    the key at each position: open addressing over one array of positions, so building it for
    the kit's 47 000 parameter identifiers costs one allocation instead of one node per key, and a
    lookup neither locks nor allocates (any thread may look up once it is built).

    The caller keeps the keys; it hands in each key's hash and a test "is the key at this
    position the one I look for". */
class KivFixedHashIndex
{
public:
    /** Empties the index and sizes it for count keys. */
    void reset (size_t count)
    {
        size_t capacity = 16;

        while (capacity < count * 2)
            capacity *= 2;

        positions.assign (capacity, empty);
        mask = capacity - 1;
    }

    /** Adds a position unless a key equal to it is already there (the first one added wins).
        Returns whether it was added. */
    template <typename IsKeyAt>
    bool insert (size_t hash, int position, IsKeyAt&& isKeyAt)
    {
        for (size_t slot = spread (hash) & mask;; slot = (slot + 1) & mask)
        {
            if (positions[slot] == empty)
            {
                positions[slot] = position;
                return true;
            }

            if (isKeyAt (positions[slot]))
                return false;
        }
    }

    /** The position of the key with that hash for which isKeyAt is true, or -1. */
    template <typename IsKeyAt>
    int find (size_t hash, IsKeyAt&& isKeyAt) const noexcept
    {
        if (positions.empty())
            return -1;

        for (size_t slot = spread (hash) & mask;; slot = (slot + 1) & mask)
        {
            const int position = positions[slot];

            if (position == empty)
                return -1;

            if (isKeyAt (position))
                return position;
        }
    }

private:
    static constexpr int empty = -1;

    // Identifiers that differ only in their last digits, and addresses that differ only in their
    // high bits, would crowd a few slots if the low bits were used as they are.
    static size_t spread (size_t hash) noexcept
    {
        const auto mixed = (uint64_t) hash * 0x9E3779B97F4A7C15ull;
        return (size_t) (mixed ^ (mixed >> 29));
    }

    std::vector<int> positions;
    size_t mask = 0;
};
