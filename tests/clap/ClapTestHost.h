#pragma once

// The host side of one plug-in instance: the host table, the host extensions a plug-in may ask
// for, and a record of everything the plug-in asked of the host. The test's thread plays the
// host's main thread; pump() does what a host's main loop does between other work.
#include "clap/abi/ClapExtensionAbi.h"

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ClapTestHost
{
public:
    struct Options
    {
        bool timers = true;
        bool fileDescriptors = true;
    };

    ClapTestHost();
    explicit ClapTestHost (Options options);

    const clap_host* getHost() const { return &host; }

    /** The plug-in whose callbacks pump() runs; set once it has been created. */
    void attach (const clap_plugin* plugin) { attached = plugin; }

    /** Fires the plug-in's timers, hands it its readable descriptors, and runs its main-thread
        callback when it asked for one. */
    void pump();

    /** Pumps until the condition holds or the time is up; true when it held. The deadline is
        generous: it only ends a wait when something is broken, and a busy machine may take
        seconds for what usually takes a millisecond. */
    bool pumpUntil (const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds (60));

    /** Pumps a number of times, for tests that need the plug-in's loop to have run without
        waiting for anything in particular. */
    void pumpRounds (int rounds);

    /** Pumps for a while of real time. Only for showing that something does not happen within a
        time the plug-in's own timers define (a closed editor's timer would have fired); never
        for waiting until something has happened, which pumpUntil does. */
    void pumpFor (std::chrono::milliseconds duration);

    // What the plug-in asked for
    int callbackRequests = 0;
    int restartRequests = 0;
    int processRequests = 0;
    int flushRequests = 0;
    int latencyChanges = 0;
    int noteNameChanges = 0;
    std::vector<std::uint32_t> rescans;     // the flags of each rescan request
    int rescansOffMainThread = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;
    std::map<clap_id, std::uint32_t> timers;    // id -> period in ms
    std::set<int> fds;
    std::vector<std::string> queriedExtensions;

private:
    static ClapTestHost& of (const clap_host* host);
    const void* extension (const char* id);

    Options options;
    const std::thread::id mainThread = std::this_thread::get_id();
    clap_host host;
    const clap_plugin* attached = nullptr;
    bool callbackPending = false;
    clap_id nextTimerId = 1;

    clap_host_params params;
    clap_host_latency latency;
    clap_host_note_name noteName;
    clap_host_gui gui;
    clap_host_timer_support timerSupport;
    clap_host_posix_fd_support fdSupport;
};
