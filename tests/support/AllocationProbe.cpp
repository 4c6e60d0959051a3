/*
 * Counts heap operations per thread by replacing the C allocator's four entry points with wrappers
 * that add to a thread-local tally and then forward to glibc. Operator new and delete are routed
 * through those wrappers, so C and C++ allocations land in the same count. A probe's lifetime
 * switches counting on and off for its own thread only.
 */
#include "support/AllocationProbe.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)

// Under AddressSanitizer no replacement is compiled in, so operations() is always 0 and
// isAvailable() is false.
AllocationProbe::AllocationProbe() {}
AllocationProbe::~AllocationProbe() {}
int AllocationProbe::operations() const { return 0; }
bool AllocationProbe::isAvailable() { return false; }

#else

// glibc's own allocator entry points: the replacements below count and then forward to them.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Per-thread state, so allocations on a thread without a live probe never add to any count.
    thread_local bool counting = false;
    thread_local int heapOperations = 0;

    inline void count()
    {
        if (counting)
            ++heapOperations;
    }
}

// Starting a probe resets this thread's tally, so operations() covers only what happened since
// construction.
AllocationProbe::AllocationProbe()  { heapOperations = 0; counting = true; }
AllocationProbe::~AllocationProbe() { counting = false; }
int AllocationProbe::operations() const { return heapOperations; }
bool AllocationProbe::isAvailable() { return true; }

extern "C"
{
    void* malloc (std::size_t size)
    {
        count();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        count();
        return __libc_calloc (n, size);
    }

    void* realloc (void* memory, std::size_t size)
    {
        count();
        return __libc_realloc (memory, size);
    }

    void free (void* memory)
    {
        // free(nullptr) does nothing, so it is not counted.
        if (memory != nullptr)
            count();
        __libc_free (memory);
    }
}

void* operator new (std::size_t size)
{
    // malloc(0) may return null, so asking for one byte keeps a zero-size new from throwing
    // bad_alloc. Going through std::malloc means each new is counted once, by the malloc wrapper.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

// The array and sized forms all end in the same malloc and free, so each counts exactly once.
void* operator new[] (std::size_t size) { return ::operator new (size); }
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }

#endif
