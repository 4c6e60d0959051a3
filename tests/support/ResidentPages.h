#pragma once

// Which pages of a range of memory are resident (mincore), for the tests that show memory
// reserved for EQ filters is touched only where a band is used.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace ResidentPages
{
    inline std::size_t pageSize() { return (std::size_t) sysconf (_SC_PAGESIZE); }

    // One flag per page from the page that holds `start` to the one that holds its last byte.
    inline std::vector<bool> of (const void* start, std::size_t bytes)
    {
        const auto page = pageSize();
        const auto first = (std::uintptr_t) start / page * page;
        const auto end = ((std::uintptr_t) start + bytes + page - 1) / page * page;
        std::vector<unsigned char> flags ((end - first) / page);

        if (mincore (reinterpret_cast<void*> (first), end - first, flags.data()) != 0)
            return {};

        std::vector<bool> resident;
        for (auto flag : flags)
            resident.push_back ((flag & 1) != 0);
        return resident;
    }

    inline int count (const void* start, std::size_t bytes)
    {
        int n = 0;
        for (bool resident : of (start, bytes))
            n += resident ? 1 : 0;
        return n;
    }
}
