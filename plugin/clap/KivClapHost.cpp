/*
 * Wraps the host's clap_host table and the host extension tables the layer calls, so each outgoing
 * request goes through one null-checked method. queryExtensions fetches each extension table once
 * through the host's get_extension and caches the pointers. Every extension-based call after that
 * reads the cache. Until queryExtensions runs, those pointers stay null, so such calls do nothing
 * or answer false.
 */
#include "KivClapHost.h"

KivClapHost::KivClapHost (const clap_host& hostToUse) : host (hostToUse) {}

template <typename Extension>
const Extension* KivClapHost::find (const char* id) const
{
    // A host without get_extension offers no extensions, so every lookup yields null.
    if (host.get_extension == nullptr)
        return nullptr;

    return static_cast<const Extension*> (host.get_extension (&host, id));
}

void KivClapHost::queryExtensions()
{
    params = find<clap_host_params> (CLAP_EXT_PARAMS);
    latency = find<clap_host_latency> (CLAP_EXT_LATENCY);
    noteName = find<clap_host_note_name> (CLAP_EXT_NOTE_NAME);
    gui = find<clap_host_gui> (CLAP_EXT_GUI);

    // A table whose functions are missing is no use: treat it as absent.
    timers = find<clap_host_timer_support> (CLAP_EXT_TIMER_SUPPORT);
    // This pruning lets registerTimer and unregisterTimer call both functions without checking
    // them again.
    if (timers != nullptr && (timers->register_timer == nullptr || timers->unregister_timer == nullptr))
        timers = nullptr;

    fileDescriptors = find<clap_host_posix_fd_support> (CLAP_EXT_POSIX_FD_SUPPORT);
    // The same rule holds for file descriptors: registerReadableFd and unregisterFd call the
    // functions directly.
    if (fileDescriptors != nullptr && (fileDescriptors->register_fd == nullptr || fileDescriptors->unregister_fd == nullptr))
        fileDescriptors = nullptr;
}

void KivClapHost::requestCallback() const
{
    if (host.request_callback != nullptr)
        host.request_callback (&host);
}

void KivClapHost::requestRestart() const
{
    if (host.request_restart != nullptr)
        host.request_restart (&host);
}

void KivClapHost::requestFlush() const
{
    if (params != nullptr && params->request_flush != nullptr)
        params->request_flush (&host);
}

void KivClapHost::rescanValues() const
{
    if (params != nullptr && params->rescan != nullptr)
        params->rescan (&host, CLAP_PARAM_RESCAN_VALUES);
}

void KivClapHost::latencyChanged() const
{
    if (latency != nullptr && latency->changed != nullptr)
        latency->changed (&host);
}

void KivClapHost::noteNamesChanged() const
{
    if (noteName != nullptr && noteName->changed != nullptr)
        noteName->changed (&host);
}

bool KivClapHost::requestResize (std::uint32_t width, std::uint32_t height) const
{
    // False when the host lacks the gui extension or request_resize, and also when the host
    // refuses the size.
    return gui != nullptr && gui->request_resize != nullptr && gui->request_resize (&host, width, height);
}

bool KivClapHost::registerTimer (std::uint32_t periodMs, clap_id& timerId) const
{
    // On false, timerId is not to be trusted as a registered timer.
    return timers != nullptr && timers->register_timer (&host, periodMs, &timerId);
}

void KivClapHost::unregisterTimer (clap_id timerId) const
{
    if (timers != nullptr)
        timers->unregister_timer (&host, timerId);
}

bool KivClapHost::registerReadableFd (int fd) const
{
    // Registers for read readiness only.
    return fileDescriptors != nullptr && fileDescriptors->register_fd (&host, fd, CLAP_POSIX_FD_READ);
}

void KivClapHost::unregisterFd (int fd) const
{
    if (fileDescriptors != nullptr)
        fileDescriptors->unregister_fd (&host, fd);
}
