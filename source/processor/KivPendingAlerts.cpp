#include "processor/KivPendingAlerts.h"

#include <utility>

void KivPendingAlerts::post (KivAlertNotice notice)
{
    const juce::ScopedLock sl (lock);

    if (notices.size() >= maxKept)
        notices.erase (notices.begin());

    notices.push_back (std::move (notice));
}

std::vector<KivAlertNotice> KivPendingAlerts::takeAll()
{
    const juce::ScopedLock sl (lock);
    return std::exchange (notices, {});
}
