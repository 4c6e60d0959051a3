// A component's timer that runs only while the component would be seen in its window: started
// and ticked at once when it shows (a parent made visible, the window put on the desktop, the
// component moved into a shown page), stopped when it stops showing, whichever way that happens.

#include "editor/shell/KivShownTimer.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace
{
    // A window with two pages, the item on the first, as the editor holds its pages.
    struct ShownTimerWindow : public juce::Component
    {
        ShownTimerWindow()
        {
            setSize (200, 200);
            for (auto* page : { &first, &second })
            {
                page->setBounds (0, 0, 200, 200);
                addAndMakeVisible (*page);
            }
            item.setBounds (10, 10, 20, 20);
            first.addAndMakeVisible (item);
        }

        ~ShownTimerWindow() override { removeFromDesktop(); }

        void open()
        {
            addToDesktop (juce::ComponentPeer::windowIsTemporary);
            setVisible (true);
        }

        juce::Component first, second, item;
    };

    struct Counts
    {
        int ticks = 0, starts = 0, stops = 0;
    };

    void count (KivShownTimer& timer, Counts& counts)
    {
        timer.onStart = [&counts] { ++counts.starts; };
        timer.onStop = [&counts] { ++counts.stops; };
    }
}

TEST (KivShownTimer, RunsOnlyWhileTheComponentShowsAndTicksAtOnceWhenItShows)
{
    ShownTimerWindow window;
    Counts counts;
    KivShownTimer timer (window.item, 10, [&counts] { ++counts.ticks; });
    count (timer, counts);

    EXPECT_FALSE (timer.isRunning()) << "in no window";
    window.open();
    EXPECT_TRUE (timer.isRunning());
    EXPECT_EQ (counts.starts, 1);
    EXPECT_EQ (counts.ticks, 1) << "the first tick comes at once";

    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return counts.ticks >= 3; })) << "and then every period";

    window.first.setVisible (false);
    EXPECT_FALSE (timer.isRunning()) << "its page hidden";
    EXPECT_EQ (counts.stops, 1);
    const auto ticksWhileHidden = counts.ticks;

    window.first.setVisible (true);
    EXPECT_TRUE (timer.isRunning());
    EXPECT_EQ (counts.ticks, ticksWhileHidden + 1) << "shown again: a tick at once";

    window.item.setVisible (false);
    EXPECT_FALSE (timer.isRunning()) << "the component itself hidden";
    window.item.setVisible (true);
    EXPECT_TRUE (timer.isRunning());

    // Moved to another page: the new page's visibility counts, the old one's no more.
    window.second.setVisible (false);
    window.second.addAndMakeVisible (window.item);
    EXPECT_FALSE (timer.isRunning()) << "moved to a hidden page";
    window.first.setVisible (false);
    window.first.setVisible (true);
    EXPECT_FALSE (timer.isRunning()) << "the page it left no longer starts it";
    window.second.setVisible (true);
    EXPECT_TRUE (timer.isRunning()) << "its new page shown";

    window.setVisible (false);
    EXPECT_FALSE (timer.isRunning()) << "the window hidden";
    window.setVisible (true);
    EXPECT_TRUE (timer.isRunning());

    // Taking the window off the desktop sends no event: the next tick finds it out.
    window.removeFromDesktop();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! timer.isRunning(); }));
    EXPECT_EQ (counts.starts, counts.stops);
}

TEST (KivShownTimer, APageDeletedAroundItStopsItAndIsNoLongerWatched)
{
    ShownTimerWindow window;
    auto page = std::make_unique<juce::Component>();
    page->setBounds (0, 0, 100, 100);
    juce::Component item;
    item.setBounds (0, 0, 10, 10);
    page->addAndMakeVisible (item);
    window.addAndMakeVisible (*page);
    window.open();

    int ticks = 0;
    KivShownTimer timer (item, 10, [&ticks] { ++ticks; });
    EXPECT_TRUE (timer.isRunning()) << "shown when made";
    EXPECT_EQ (ticks, 1);

    page.reset();
    EXPECT_FALSE (timer.isRunning());

    // The window's later changes reach no listener of a page that is gone.
    window.setVisible (false);
    window.setVisible (true);
    EXPECT_FALSE (timer.isRunning());

    window.addAndMakeVisible (item);
    EXPECT_TRUE (timer.isRunning()) << "put straight into the window";
    window.removeChildComponent (&item);
}

TEST (KivShownTimer, AnOwnerCanHoldItStoppedAndWaitAPeriodForTheFirstTick)
{
    ShownTimerWindow window;
    window.open();
    int ticks = 0;
    KivShownTimer timer (window.item, 10, [&ticks] { ++ticks; }, KivShownTimer::FirstTick::afterOnePeriod);

    EXPECT_TRUE (timer.isRunning());
    EXPECT_EQ (ticks, 0) << "no tick at once";
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ticks >= 1; }));

    timer.setAllowed (false);
    EXPECT_FALSE (timer.isRunning()) << "held stopped while shown";
    window.first.setVisible (false);
    window.first.setVisible (true);
    EXPECT_FALSE (timer.isRunning()) << "showing again does not start it";

    timer.setAllowed (true);
    EXPECT_TRUE (timer.isRunning());
    window.first.setVisible (false);
    timer.setAllowed (false);
    timer.setAllowed (true);
    EXPECT_FALSE (timer.isRunning()) << "allowed, but hidden";
}
