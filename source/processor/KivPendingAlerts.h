#pragma once

#include "interfaces/KivAlertNotice.h"

#include <juce_core/juce_core.h>

#include <vector>

/*  The alerts that wait for the editor. The processor never opens a window itself: with no
    editor open a plug-in must not make JUCE's desktop object (its constructor forks the host to
    run gsettings) nor a window that nothing owns. The editor takes the waiting notices when it
    opens and whenever the sampler announces a new one.

    Any thread may post (a host restores state on its own thread, loading jobs run on workers);
    the list is guarded by its own lock, which is never held while anything else is called. */
class KivPendingAlerts
{
public:
    /** Keeps at most this many; older ones go first (a host restoring a damaged state over and
        over with no editor open must not grow the list without end). */
    static constexpr size_t maxKept = 32;

    void post (KivAlertNotice notice);

    /** The waiting notices, oldest first; the list is then empty. */
    std::vector<KivAlertNotice> takeAll();

private:
    juce::CriticalSection lock;
    std::vector<KivAlertNotice> notices;
};
