#include "host/KivHostCallDeadline.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

void KivHostCallDeadline::run (const juce::String& what, const std::function<void()>& call, std::chrono::seconds limit)
{
    std::mutex lock;
    std::condition_variable done;
    bool returned = false;
    const auto description = what.toStdString();

    // The watchdog only waits: the call itself runs on the host's message thread, as a host makes it.
    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> guard (lock);

        if (! done.wait_for (guard, limit, [&] { return returned; }))
        {
            std::fprintf (stderr, "HANG: %s did not return within %lld s\n", description.c_str(), (long long) limit.count());
            std::fflush (stderr);
            std::abort();
        }
    });

    call();

    {
        const std::lock_guard<std::mutex> guard (lock);
        returned = true;
    }

    done.notify_one();
    watchdog.join();
}
