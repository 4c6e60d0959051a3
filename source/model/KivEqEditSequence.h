#pragma once

#include <atomic>
#include <cstdint>

/*  Tells the audio thread whether the EQ bands of a mapping it has just copied were in the middle
    of an edit. The message thread edits a mapping's bands in place (the EQ editor, pad copies,
    kit changes) while a voice on the audio thread may copy them at its note start; a band is a
    dozen fields, so without this a voice could start with a frequency from after an edit and a
    type or gain from before it.

    Writer (message thread only): every edit of the bands runs inside an Edit scope. The count is
    odd while an edit runs; nested scopes (one gesture made of several setter calls) count once.
    Reader (audio thread): copy, then ask isStable with the count read before the copy; on false
    copy again. Nothing waits, locks or allocates. */
class KivEqEditSequence
{
public:
    /** Audio thread: the count to compare against after a copy. */
    std::uint32_t beginRead() const noexcept { return count.load (std::memory_order_acquire); }

    /** Audio thread: true when no edit ran during the copy that started with `before`. */
    bool isStable (std::uint32_t before) const noexcept
    {
        std::atomic_thread_fence (std::memory_order_acquire);
        return (before & 1u) == 0 && count.load (std::memory_order_relaxed) == before;
    }

    /** Message thread. */
    void beginEdit() noexcept
    {
        if (depth++ == 0)
        {
            count.store (count.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_release);
        }
    }

    /** Message thread. */
    void endEdit() noexcept
    {
        if (depth > 0 && --depth == 0)
            count.store (count.load (std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    bool isEditing() const noexcept { return depth > 0; }

    /** One edit of the bands; the scopes of one thread may nest. A null sequence (bands that
        belong to no mapping, as in a test of the editor alone) does nothing. */
    class Edit
    {
    public:
        explicit Edit (KivEqEditSequence* s) noexcept : sequence (s)
        {
            if (sequence != nullptr)
                sequence->beginEdit();
        }

        ~Edit()
        {
            if (sequence != nullptr)
                sequence->endEdit();
        }

        Edit (const Edit&) = delete;
        Edit& operator= (const Edit&) = delete;

    private:
        KivEqEditSequence* sequence;
    };

private:
    std::atomic<std::uint32_t> count { 0 };
    int depth = 0; // message thread only
};
