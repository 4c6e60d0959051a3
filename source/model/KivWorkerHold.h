#pragma once

#include <atomic>
#include <functional>
#include <mutex>

/*  Test hook, used by no product code: lets a test hold a worker's job (or loop turn) at its
    start, handed the job's own "asked to end" question, to show that the job's owner waits for
    the job however long it runs once stopped, and never kills its thread; or hold a call that
    other threads may cross midway, so that a test makes them cross there. One per owner (Tag).
    Empty in the product: a job passing through costs one atomic load. Any thread. */
template <typename Tag>
class KivWorkerHold
{
public:
    using AskedToEnd = std::function<bool()>;
    using Hold = std::function<void (const AskedToEnd&)>;

    /** Called by the worker where a test may hold it. */
    static void at (const AskedToEnd& askedToEnd)
    {
        if (! state().armed.load())
            return;

        Hold hold;
        {
            const std::lock_guard<std::mutex> guard (state().lock);
            hold = state().hold;
        }

        if (hold != nullptr)
            hold (askedToEnd);
    }

    /** Installs the hold for its lifetime. */
    class Scoped
    {
    public:
        explicit Scoped (Hold hold) { set (std::move (hold)); }
        ~Scoped() { set (nullptr); }
        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;
    };

private:
    struct State
    {
        std::atomic<bool> armed { false };
        std::mutex lock;
        Hold hold;
    };

    static State& state()
    {
        static State s;
        return s;
    }

    static void set (Hold hold)
    {
        const std::lock_guard<std::mutex> guard (state().lock);
        state().armed = hold != nullptr;
        state().hold = std::move (hold);
    }
};
