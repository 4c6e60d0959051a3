#pragma once

// Counts the heap operations (allocations and frees, through operator new/delete and the C
// allocator alike) that the current thread makes while an AllocationProbe lives. The counting
// allocator covers the whole test program, but only a thread with an active probe counts, so
// other threads and tests are unaffected. Used to show that audio-thread paths allocate nothing.
class AllocationProbe
{
public:
    AllocationProbe();
    ~AllocationProbe();

    int operations() const;

    // AddressSanitizer replaces the allocator itself; under it nothing is counted.
    static bool isAvailable();

    AllocationProbe (const AllocationProbe&) = delete;
    AllocationProbe& operator= (const AllocationProbe&) = delete;
};
