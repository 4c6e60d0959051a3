#include "model/KivCoalescedMessage.h"
#include "support/ActionMessageLog.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
    // Writes down, at each message it gets, the state the announcements were about.
    struct StateAtDelivery : juce::ActionListener
    {
        explicit StateAtDelivery (const int& watched) : state (watched) {}
        void actionListenerCallback (const juce::String&) override { seen.push_back (state); }

        const int& state;
        std::vector<int> seen;
    };

    struct Rig
    {
        Rig()
        {
            broadcaster.addActionListener (&first);
            broadcaster.addActionListener (&second);
        }

        ~Rig()
        {
            broadcaster.removeAllActionListeners();
        }

        int state = 0;
        juce::ActionBroadcaster broadcaster;
        StateAtDelivery first { state }, second { state };
        KivCoalescedMessage notice { broadcaster, "Load Sample!" };
    };
}

TEST (KivCoalescedMessage, ARunOnTheMessageThreadReachesEveryListenerOnceAfterTheRun)
{
    Rig rig;

    for (int i = 1; i <= 500; ++i)
    {
        rig.state = i;
        rig.notice.send();
    }

    ActionMessageLog::deliverPending();
    EXPECT_EQ (rig.first.seen, std::vector<int> ({ 500 }));
    EXPECT_EQ (rig.second.seen, std::vector<int> ({ 500 }));

    // Once it has arrived, the next announcement is sent again.
    rig.state = 501;
    rig.notice.send();
    ActionMessageLog::deliverPending();
    EXPECT_EQ (rig.first.seen, std::vector<int> ({ 500, 501 }));
    EXPECT_EQ (rig.second.seen, std::vector<int> ({ 500, 501 }));
}

// Loading jobs announce from their workers: a run of them made while no announcement has arrived
// reaches each listener once, after the run.
TEST (KivCoalescedMessage, ARunFromAnotherThreadReachesEveryListenerOnceAfterTheRun)
{
    Rig rig;

    std::thread other ([&]
    {
        for (int i = 1; i <= 500; ++i)
        {
            rig.state = i;
            rig.notice.send();
        }
    });
    other.join();

    ActionMessageLog::deliverPending();
    EXPECT_EQ (rig.first.seen, std::vector<int> ({ 500 }));
    EXPECT_EQ (rig.second.seen, std::vector<int> ({ 500 }));
}
