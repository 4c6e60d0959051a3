// The alerts that wait for an editor: problems are kept up to the bound, missing-samples notices
// (which an editor opened later drops anyway) never push a problem out, and no problem pushes out
// the notice told once that system folders cannot be used.

#include "model/KivFileNameText.h"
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

// An editor that goes before the user read its alerts gives them back: they wait ahead of those
// posted since, and the bounds hold as if they had never been taken.
TEST (KivPendingAlerts, GivenBackNoticesWaitAheadOfNewerOnesWithinTheBounds)
{
    constexpr auto kept = (int) KivPendingAlerts::maxKept;

    struct Case
    {
        const char* what;
        std::vector<KivAlertNotice> givenBack;
        std::vector<KivAlertNotice> postedSince;
        juce::StringArray expected;
    };

    std::vector<KivAlertNotice> manyProblems;
    juce::StringArray newestProblems { "p3", "p4" };
    for (int n = 100; n < 100 + kept - 2; ++n)
    {
        manyProblems.push_back (problem (n));
        newestProblems.add ("p" + juce::String (n));
    }

    const Case cases[] {
        { "ahead of newer ones, in their order", { problem (1), problem (2) }, { problem (3) }, { "p1", "p2", "p3" } },
        { "nothing posted since", { problem (1), missing (1) }, {}, { "p1", "m1" } },
        { "a newer missing-samples notice wins", { missing (1), problem (1) }, { missing (2) }, { "p1", "m2" } },
        { "the oldest problems go past the bound", { problem (0), problem (1), problem (2), problem (3), problem (4) },
          manyProblems, newestProblems },
        { "nothing given back", {}, { problem (1) }, { "p1" } },
    };

    for (const auto& c : cases)
    {
        KivPendingAlerts alerts;
        for (const auto& n : c.postedSince)
            alerts.post (n);

        alerts.giveBack (c.givenBack);
        EXPECT_EQ (describe (alerts.takeAll()), c.expected) << c.what;
    }
}

// The notice that system folders cannot be used is told once, as the instance starts: problems
// past the bound while no editor is open push out older problems, never it, and it waits again
// ahead of them when an editor gives it back unread.
TEST (KivPendingAlerts, TheFolderNoticeToldOnceWaitsUntilShownWhateverProblemsFollow)
{
    constexpr auto kept = (int) KivPendingAlerts::maxKept;
    const KivAlertNotice folders { KivAlertNotice::Kind::problem, KivFileNameText::systemFolderRefusedTitle, "folders" };
    KivPendingAlerts alerts;
    alerts.post (folders);

    for (int n = 0; n < 2 * kept; ++n)
        alerts.post (problem (n));

    auto taken = alerts.takeAll();
    auto waiting = describe (taken);
    ASSERT_EQ (waiting.size(), kept + 1) << waiting.joinIntoString (" ");
    EXPECT_EQ (waiting[0], "pfolders");
    EXPECT_EQ (waiting[1], "p" + juce::String (kept));
    EXPECT_EQ (waiting[kept], "p" + juce::String (2 * kept - 1));

    for (int n = 100; n < 100 + kept; ++n)
        alerts.post (problem (n));

    alerts.giveBack (std::move (taken));
    waiting = describe (alerts.takeAll());
    ASSERT_EQ (waiting.size(), kept + 1) << waiting.joinIntoString (" ");
    EXPECT_EQ (waiting[0], "pfolders");
    EXPECT_EQ (waiting[1], "p100");
}
