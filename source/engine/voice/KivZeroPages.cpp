#include "engine/voice/KivZeroPages.h"

#include <new>

#include <sys/mman.h>
#include <unistd.h>

// Older C library headers lack the flag; the kernel has taken this value since 5.14, and an older
// kernel answers EINVAL, which populate ignores.
#ifndef MADV_POPULATE_WRITE
 #define MADV_POPULATE_WRITE 23
#endif

KivZeroPages::KivZeroPages (std::size_t bytes)
{
    const auto page = pageSize();
    length = (bytes + page - 1) / page * page;

    if (length == 0)
        return;

    // No reservation of swap (MAP_NORESERVE): most of the block is never written, and the
    // instance should not be refused on a machine with strict overcommit for memory it never uses.
    void* address = mmap (nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);

    if (address == MAP_FAILED)
        throw std::bad_alloc();

    base = static_cast<std::byte*> (address);
}

KivZeroPages::~KivZeroPages()
{
    if (base != nullptr)
        munmap (base, length);
}

void KivZeroPages::populate (std::size_t offset, std::size_t bytes) const noexcept
{
    if (base == nullptr || offset >= length || bytes == 0)
        return;

    const auto page = pageSize();
    const auto end = offset + bytes < length ? offset + bytes : length;
    const auto first = offset / page * page;
    const auto last = (end + page - 1) / page * page;

    // MADV_POPULATE_WRITE faults the pages in as a write would, without writing: the contents of
    // pages already present stay, and absent ones come in as zeros, as a first write finds them.
    (void) madvise (base + first, last - first, MADV_POPULATE_WRITE);
}

std::size_t KivZeroPages::pageSize() noexcept
{
    static const auto size = (std::size_t) sysconf (_SC_PAGESIZE);
    return size;
}
