#pragma once

#include <cstddef>

// A block of private anonymous memory that reads as zeros and takes no physical page until a page
// is first written (or populated). The voice layers' EQ filters live in one per voice group: the
// reservation is made once off the audio thread, and a band's filters only take memory once the
// band is used.
//
// Construction and destruction run on the thread that builds or drops the engine. populate may run
// on any thread and concurrently with writes elsewhere in the block: it does not change the
// contents. Nothing here touches the block's pages except populate.
class KivZeroPages
{
public:
    // Reserves at least `bytes` bytes (whole pages); throws std::bad_alloc when the system has no
    // address space for them. No page is touched.
    explicit KivZeroPages (std::size_t bytes);
    ~KivZeroPages();

    KivZeroPages (const KivZeroPages&) = delete;
    KivZeroPages& operator= (const KivZeroPages&) = delete;

    std::byte* data() const noexcept { return base; }
    std::size_t size() const noexcept { return length; }

    // Makes the pages that hold [offset, offset + bytes) resident and writable now, so that the
    // audio thread's first write there takes no page fault. The contents stay as they are. Ranges
    // outside the block are clipped. A failure (an older kernel, no memory right now) is ignored:
    // the only cost is the page fault on first write, as without this call.
    void populate (std::size_t offset, std::size_t bytes) const noexcept;

    static std::size_t pageSize() noexcept;

private:
    std::byte* base = nullptr;
    std::size_t length = 0;
};
