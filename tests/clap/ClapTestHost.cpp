/*
 * Fills in the host table and the host extension tables with lambdas that find this object through
 * host_data and record every request in its public counters and lists. Timer and descriptor
 * support are handed out only when the options allow. The plug-in side is driven by pump, which
 * fires every registered timer, delivers readable descriptors and runs a pending main-thread
 * callback. pumpUntil, pumpFor and pumpRounds repeat pump with short sleeps.
 */
#include "clap/ClapTestHost.h"

#include <cstring>
#include <string>
#include <thread>

#include <poll.h>

ClapTestHost::ClapTestHost() : ClapTestHost (Options {}) {}

ClapTestHost::ClapTestHost (Options optionsToUse) : options (optionsToUse)
{
    host.clap_version = CLAP_VERSION_1_2;
    host.host_data = this;
    host.name = "KIV-Beat test host";
    host.vendor = "KIV-Kivora Soundworks";
    host.url = "";
    host.version = "1.0";
    // Queries go through extension(), which records each id asked for.
    host.get_extension = [] (const clap_host* h, const char* id) { return of (h).extension (id); };
    host.request_restart = [] (const clap_host* h) { ++of (h).restartRequests; };
    host.request_process = [] (const clap_host* h) { ++of (h).processRequests; };
    // Only a flag is set here; on_main_thread runs in the next pump, never inside this call.
    host.request_callback = [] (const clap_host* h)
    {
        auto& self = of (h);
        ++self.callbackRequests;
        self.callbackPending = true;
    };

    params.rescan = [] (const clap_host* h, std::uint32_t flags)
    {
        auto& self = of (h);
        self.rescans.push_back (flags);

        // mainThread is the thread that constructed the host, so a rescan from any other thread is
        // counted.
        if (std::this_thread::get_id() != self.mainThread)
            ++self.rescansOffMainThread;
    };
    params.clear = [] (const clap_host*, clap_id, std::uint32_t) {};
    params.request_flush = [] (const clap_host* h) { ++of (h).flushRequests; };

    latency.changed = [] (const clap_host* h) { ++of (h).latencyChanges; };
    noteName.changed = [] (const clap_host* h) { ++of (h).noteNameChanges; };

    gui.resize_hints_changed = [] (const clap_host*) {};
    // Every resize is accepted and recorded; no window is changed.
    gui.request_resize = [] (const clap_host* h, std::uint32_t width, std::uint32_t height)
    {
        of (h).resizeRequests.emplace_back (width, height);
        return true;
    };
    gui.request_show = [] (const clap_host*) { return false; };
    gui.request_hide = [] (const clap_host*) { return false; };
    gui.closed = [] (const clap_host*, bool) {};

    timerSupport.register_timer = [] (const clap_host* h, std::uint32_t periodMs, clap_id* timerId)
    {
        auto& self = of (h);

        // A null id pointer is refused before an id is used up.
        if (timerId == nullptr)
            return false;

        *timerId = self.nextTimerId++;
        self.timers[*timerId] = periodMs;
        return true;
    };
    timerSupport.unregister_timer = [] (const clap_host* h, clap_id timerId)
    {
        // Only an id that is currently registered can be removed; an unknown id returns false.
        return of (h).timers.erase (timerId) == 1;
    };

    fdSupport.register_fd = [] (const clap_host* h, int fd, std::uint32_t flags)
    {
        // Only read interest is accepted, and a descriptor that is already registered fails
        // because insert reports no new element.
        return flags == CLAP_POSIX_FD_READ && of (h).fds.insert (fd).second;
    };
    // Modifying succeeds for any registered descriptor whatever the flags; the flags are not
    // recorded.
    fdSupport.modify_fd = [] (const clap_host* h, int fd, std::uint32_t) { return of (h).fds.count (fd) == 1; };
    fdSupport.unregister_fd = [] (const clap_host* h, int fd) { return of (h).fds.erase (fd) == 1; };
}

ClapTestHost& ClapTestHost::of (const clap_host* h)
{
    return *static_cast<ClapTestHost*> (h->host_data);
}

const void* ClapTestHost::extension (const char* id)
{
    // A null id returns nothing and is not recorded.
    if (id == nullptr)
        return nullptr;

    queriedExtensions.emplace_back (id);
    const std::string name (id);

    if (name == CLAP_EXT_PARAMS)                                  return &params;
    if (name == CLAP_EXT_LATENCY)                                 return &latency;
    if (name == CLAP_EXT_NOTE_NAME)                               return &noteName;
    if (name == CLAP_EXT_GUI)                                     return &gui;
    if (name == CLAP_EXT_TIMER_SUPPORT && options.timers)         return &timerSupport;
    if (name == CLAP_EXT_POSIX_FD_SUPPORT && options.fileDescriptors) return &fdSupport;
    return nullptr;
}

void ClapTestHost::pump()
{
    if (attached == nullptr)
        return;

    if (! timers.empty())
    {
        const auto* timerExtension = static_cast<const clap_plugin_timer_support*> (
            attached->get_extension (attached, CLAP_EXT_TIMER_SUPPORT));

        // A copy: a timer callback may register or unregister timers.
        const auto ids = timers;

        // Every timer fires on each pump regardless of its period. Because the loop walks the
        // copy, a timer unregistered by an earlier callback in this round still fires once.
        for (const auto& [id, period] : ids)
            timerExtension->on_timer (attached, id);
    }

    if (! fds.empty())
    {
        const auto* fdExtension = static_cast<const clap_plugin_posix_fd_support*> (
            attached->get_extension (attached, CLAP_EXT_POSIX_FD_SUPPORT));

        std::vector<pollfd> polled;

        for (const auto fd : fds)
            polled.push_back ({ fd, POLLIN, 0 });

        // A zero timeout means pump never blocks waiting for data.
        if (poll (polled.data(), polled.size(), 0) > 0)
            for (const auto& p : polled)
                if ((p.revents & POLLIN) != 0 && fds.count (p.fd) == 1)
                    fdExtension->on_fd (attached, p.fd, CLAP_POSIX_FD_READ);
    }

    if (callbackPending)
    {
        // The flag is cleared before the call, so a request made inside on_main_thread is kept for
        // the next pump instead of being lost.
        callbackPending = false;
        attached->on_main_thread (attached);
    }
}

bool ClapTestHost::pumpUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    // The condition is checked before the first pump, so one that already holds returns true
    // without pumping.
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        pump();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return true;
}

void ClapTestHost::pumpFor (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;

    while (std::chrono::steady_clock::now() < end)
    {
        pump();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

void ClapTestHost::pumpRounds (int rounds)
{
    // A count of zero or less pumps nothing.
    for (int i = 0; i < rounds; ++i)
    {
        pump();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}
