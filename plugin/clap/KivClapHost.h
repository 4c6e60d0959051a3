#pragma once

#include "clap/abi/ClapExtensionAbi.h"

/** The host as one plug-in instance sees it: its table and the host extensions the layer uses,
    looked up once when the instance is initialised. Each call is a no-op (or a failure answer)
    when the host lacks the extension, so callers need not check.

    Thread use follows the ABI: requestCallback, requestRestart and requestProcess may be called
    from any thread, requestFlush from any thread but the audio thread, everything else on the
    host's main thread.
*/
class KivClapHost
{
public:
    explicit KivClapHost (const clap_host& host);

    /** Looks the host extensions up; the ABI allows this from the plug-in's init on. */
    void queryExtensions();

    void requestCallback() const;
    void requestRestart() const;
    void requestFlush() const;

    /** Asks the host to read every parameter's value again (main thread). */
    void rescanValues() const;

    void latencyChanged() const;
    void noteNamesChanged() const;
    bool requestResize (std::uint32_t width, std::uint32_t height) const;

    bool supportsTimers() const { return timers != nullptr; }
    bool registerTimer (std::uint32_t periodMs, clap_id& timerId) const;
    void unregisterTimer (clap_id timerId) const;

    bool supportsFileDescriptors() const { return fileDescriptors != nullptr; }
    bool registerReadableFd (int fd) const;
    void unregisterFd (int fd) const;

private:
    template <typename Extension>
    const Extension* find (const char* id) const;

    const clap_host& host;
    const clap_host_params* params = nullptr;
    const clap_host_latency* latency = nullptr;
    const clap_host_note_name* noteName = nullptr;
    const clap_host_gui* gui = nullptr;
    const clap_host_timer_support* timers = nullptr;
    const clap_host_posix_fd_support* fileDescriptors = nullptr;
};
