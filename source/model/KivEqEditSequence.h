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
    copy again. Nothing waits, locks or allocates.

    An observer (the engine, for the kit's live mappings) is told on the writer's thread each time
    an edit has ended, to get ready for the bands as they are now. */
class KivEqEditSequence
{
public:
    class Observer
    {
    public:
        virtual ~Observer() = default;
        /** On the thread that edited, right after the outermost scope ended. */
        virtual void eqEditEnded (int tag) noexcept = 0;
    };

    /** Message thread, while no edit runs: from now on the observer (null for none) is told of
        every edit's end, with the tag given. It must stay alive until it is taken away again. */
    void setObserver (Observer* newObserver, int newTag) noexcept
    {
        observerTag.store (newTag, std::memory_order_relaxed);
        observer.store (newObserver, std::memory_order_release);
    }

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
        {
            count.store (count.load (std::memory_order_relaxed) + 1, std::memory_order_release);

            if (auto* told = observer.load (std::memory_order_acquire))
                told->eqEditEnded (observerTag.load (std::memory_order_relaxed));
        }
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
    std::atomic<Observer*> observer { nullptr };
    std::atomic<int> observerTag { 0 };
};
