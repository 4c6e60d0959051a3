// The alerts that wait for an editor: problems are kept up to the bound, and missing-samples
// notices (which an editor opened later drops anyway) never push a problem out.

#include "processor/KivPendingAlerts.h"

#include <gtest/gtest.h>

namespace
{
    KivAlertNotice problem (int n) { return { KivAlertNotice::Kind::problem, "KIV-Beat: Preset not loaded", juce::String (n) }; }
    KivAlertNotice missing (int n) { return { KivAlertNotice::Kind::missingSamples, "KIV-Beat: Missing samples", juce::String (n) }; }

    juce::StringArray describe (const std::vector<KivAlertNotice>& notices)
    {
        juce::StringArray out;
        for (const auto& n : notices)
            out.add ((n.kind == KivAlertNotice::Kind::problem ? "p" : "m") + n.text);
        return out;
    }
}

TEST (KivPendingAlerts, MissingSamplesNoticesKeepOnlyTheNewestAndNeverPushAProblemOut)
{
    constexpr auto kept = (int) KivPendingAlerts::maxKept;
    KivPendingAlerts alerts;
    juce::StringArray expected;

    for (int n = 0; n < kept; ++n)
    {
        alerts.post (problem (n));
        alerts.post (missing (n));
        expected.add ("p" + juce::String (n));
    }

    // A kit restored with missing files over and over while no editor is open.
    for (int n = kept; n < 3 * kept; ++n)
        alerts.post (missing (n));

    expected.add ("m" + juce::String (3 * kept - 1));
    EXPECT_EQ (describe (alerts.takeAll()), expected);
    EXPECT_TRUE (alerts.takeAll().empty());

    // Problems beyond the bound push out the oldest problem, never the missing-samples notice.
    alerts.post (missing (0));
    for (int n = 0; n <= kept; ++n)
        alerts.post (problem (n));

    const auto waiting = describe (alerts.takeAll());
    ASSERT_EQ (waiting.size(), kept + 1);
    EXPECT_EQ (waiting[0], "m0");
    EXPECT_EQ (waiting[1], "p1");
    EXPECT_EQ (waiting[kept], "p" + juce::String (kept));
}
