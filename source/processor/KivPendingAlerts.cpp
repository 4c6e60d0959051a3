#include "processor/KivPendingAlerts.h"

#include <utility>

size_t KivPendingAlerts::keepFor (const KivAlertNotice& notice)
{
    return notice.kind == KivAlertNotice::Kind::missingSamples ? size_t { 1 } : maxKept;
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
