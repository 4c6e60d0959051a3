// Parameter listeners come and go on the message thread while a host thread automates the same
// parameter and its listener list is being walked. Built once more with ThreadSanitizer by the
// test command, where an unguarded list is a data race report; in a plain build the walk could
// reach a listener that was just removed.

#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    struct CountingListener : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override { calls.fetch_add (1); }
        std::atomic<int> calls { 0 };
    };
}

TEST (KivParameterListenerStress, ListenersComeAndGoWhileAHostThreadAutomates)
{
    auto core = std::make_unique<KivCore>();
    auto& params = core->getParams();
    const auto id = makePadParameterId (KivConstants::PadStem::volume, 5);
    auto* automated = params.getParameter (id);
    ASSERT_NE (automated, nullptr);

    CountingListener steady;
    params.addParameterListener (id, &steady);

    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };

    std::thread host ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            automated->setValueNotifyingHost ((float) (i % 100) / 100.0f);
            rounds.fetch_add (1);
        }
    });

    // Until both sides have done plenty while the other ran (bounded by a time budget once they
    // have), so the case is exercised however the threads are scheduled.
    CountingListener coming[4];
    const auto budget = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    int changes = 0;

    for (; std::chrono::steady_clock::now() < deadline; ++changes)
    {
        auto& l = coming[changes % 4];
        params.addParameterListener (id, &l);
        params.removeParameterListener (id, &l);

        const auto enough = changes >= 1000 && rounds.load() >= 1000;

        if (enough && (std::chrono::steady_clock::now() >= budget || changes >= 200000))
            break;
    }

    const auto roundsWhileChanging = rounds.load();
    stop.store (true);
    host.join();
    params.removeParameterListener (id, &steady);

    EXPECT_GE (changes, 1000);
    EXPECT_GE (roundsWhileChanging, 1000);
    EXPECT_GE (steady.calls.load(), 1000) << "the steady listener heard the automation";
}
