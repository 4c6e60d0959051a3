#pragma once

#include "interfaces/KivAlertNotice.h"
#include "processor/KivWaitingList.h"

#include <vector>

/*  The alerts that wait for the editor. The processor never opens a window itself: with no
    editor open a plug-in must not make JUCE's desktop object (its constructor forks the host to
    run gsettings) nor a window that nothing owns. The editor takes the waiting notices when it
    is shown and, while it shows, whenever the sampler announces a new one ("Alert waiting"); an
    editor that goes before the user read what it took gives it back (giveBack).

    Problems keep the newest KivWaitingList::maxKept. Of the missing-samples notices only the
    newest waits: an editor that opens later drops it anyway (its missing-samples panel lists the
    files), so a host restoring kits with missing files over and over, with no editor open, never
    pushes a problem out. The notice that system folders cannot be used for their names
    (KivFileNameText::systemFolderRefusedTitle) is told once, as the instance starts, and never
    again: it waits apart from the other problems, so however many come after it while no editor
    is open, it is still there when one opens. Any thread. */
class KivPendingAlerts
{
public:
    static constexpr size_t maxKept = KivWaitingList<KivAlertNotice>::maxKept;

    void post (KivAlertNotice notice);

    /** The waiting notices, oldest first; the list is then empty. */
    std::vector<KivAlertNotice> takeAll() { return notices.takeAll(); }

    /** Notices taken earlier that nobody read (oldest first) wait again, ahead of those posted
        since, within the same bounds: a missing-samples notice stays only when no newer one
        waits. */
    void giveBack (std::vector<KivAlertNotice> unread);

private:
    enum class Group { missingSamples, toldOnce, problems };

    static Group groupOf (const KivAlertNotice& notice);
    static size_t keepFor (const KivAlertNotice& notice);
    static bool sameGroup (const KivAlertNotice& waiting, const KivAlertNotice& added) { return groupOf (waiting) == groupOf (added); }

    KivWaitingList<KivAlertNotice> notices;
};
