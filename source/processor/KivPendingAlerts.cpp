#include "processor/KivPendingAlerts.h"

#include <utility>

void KivPendingAlerts::post (KivAlertNotice notice)
{
    const auto keep = notice.kind == KivAlertNotice::Kind::missingSamples ? size_t { 1 } : maxKept;
    notices.post (std::move (notice), [] (const KivAlertNotice& waiting, const KivAlertNotice& added) { return waiting.kind == added.kind; },
                  keep);
}
