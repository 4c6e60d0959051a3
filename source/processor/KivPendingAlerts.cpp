#include "processor/KivPendingAlerts.h"

#include "model/KivFileNameText.h"

#include <utility>

KivPendingAlerts::Group KivPendingAlerts::groupOf (const KivAlertNotice& notice)
{
    if (notice.kind == KivAlertNotice::Kind::missingSamples)
        return Group::missingSamples;

    return notice.title == KivFileNameText::systemFolderRefusedTitle ? Group::toldOnce : Group::problems;
}

// The notice told once is posted once per instance: keeping the newest one bounds its group all
// the same.
size_t KivPendingAlerts::keepFor (const KivAlertNotice& notice)
{
    return groupOf (notice) == Group::problems ? maxKept : size_t { 1 };
}

void KivPendingAlerts::post (KivAlertNotice notice)
{
    const auto keep = keepFor (notice);
    notices.post (std::move (notice), sameGroup, keep);
}

void KivPendingAlerts::giveBack (std::vector<KivAlertNotice> unread)
{
    notices.putBack (std::move (unread), sameGroup, keepFor);
}
