#include "model/params/KivParameterIndex.h"

#include "model/params/AudioProcessorDummy.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    // Records what it hears, under its own name, into a log shared by several listeners.
    struct NamedListener : KivParameterIndex::Listener
    {
        NamedListener (const char* nameToUse, std::vector<juce::String>& logToUse) : name (nameToUse), log (logToUse) {}

        void parameterChanged (const juce::String& id, float value) override
        {
            log.push_back (name + ":" + id + "=" + juce::String (value, 2));
        }

        juce::String name;
        std::vector<juce::String>& log;
    };

    // Holds the thread that calls it inside parameterChanged until released.
    struct BlockingListener : KivParameterIndex::Listener
    {
        void parameterChanged (const juce::String&, float) override
        {
            entered = true;

            while (! released)
                std::this_thread::yield();

            left = true;
        }

        std::atomic<bool> entered { false }, released { false }, left { false };
    };

    // Two processors, as the store has them: the second repeats an identifier of the first.
    class IndexRig : public ::testing::Test
    {
    protected:
        IndexRig()
        {
            first.addParameter (new juce::AudioParameterFloat (juce::ParameterID { "volume", 1 }, "Volume", 0.0f, 2.0f, 1.0f));
            first.addParameter (new juce::AudioParameterInt (juce::ParameterID { "voices01", 1 }, "Voices", 0, 16, 4));
            second.addParameter (new juce::AudioParameterFloat (juce::ParameterID { "tunemap0000", 1 }, "Tune", 0.0f, 1.0f, 0.5f));
            second.addParameter (new juce::AudioParameterFloat (juce::ParameterID { "volume", 1 }, "Hidden Volume", 0.0f, 1.0f, 0.5f));
            index = std::make_unique<KivParameterIndex> (std::vector<juce::AudioProcessor*> { &first, &second });
        }

        juce::RangedAudioParameter& parameterOf (juce::AudioProcessor& processor, int i)
        {
            return *static_cast<juce::RangedAudioParameter*> (processor.getParameters()[i]);
        }

        AudioProcessorDummy first, second;
        std::unique_ptr<KivParameterIndex> index;
        std::vector<juce::String> log;
    };
}

TEST_F (IndexRig, FindsByIdentifierTheEarliestProcessorsParameterAndAnyParameterByItself)
{
    ASSERT_NE (index->find ("volume"), nullptr);
    EXPECT_EQ (index->find ("volume")->parameter, &parameterOf (first, 0));
    EXPECT_EQ (index->find ("tunemap0000")->parameter, &parameterOf (second, 0));
    EXPECT_EQ (index->find ("nothing"), nullptr);

    const auto* hidden = index->find (parameterOf (second, 1));
    ASSERT_NE (hidden, nullptr);
    EXPECT_EQ (hidden->parameter, &parameterOf (second, 1));

    juce::AudioParameterFloat stranger (juce::ParameterID { "volume", 1 }, "Volume", 0.0f, 1.0f, 0.5f);
    EXPECT_EQ (index->find (stranger), nullptr);
}

// Listeners hear notified changes of either processor in the parameter's units: the added ones
// (the last added first), then the one that hears everything, then the binding. A silent set
// reaches nobody.
TEST_F (IndexRig, ListenersHearNotifiedChangesInTheirOrderAndInUnits)
{
    NamedListener panel ("panel", log), overlay ("overlay", log), engine ("engine", log), binding ("binding", log);
    const auto& volume = *index->find ("volume");

    index->addBinding (volume, &binding);
    index->setEveryChangeListener (&engine);
    index->addListener (volume, &panel);
    index->addListener ("volume", &overlay);
    index->addListener ("volume", &overlay);   // never twice

    parameterOf (first, 0).setValueNotifyingHost (0.25f);
    EXPECT_EQ (log, (std::vector<juce::String> { "overlay:volume=0.50", "panel:volume=0.50", "engine:volume=0.50",
                                                 "binding:volume=0.50" }));

    log.clear();
    parameterOf (first, 0).setValue (0.75f);
    parameterOf (second, 1).setValueNotifyingHost (0.3f);   // the hidden "volume": only everything's listener
    EXPECT_EQ (log, (std::vector<juce::String> { "engine:volume=0.30" }));

    log.clear();
    index->removeListener ("volume", &overlay);
    index->removeListener (volume, &panel);
    index->removeBinding (volume, &binding);
    index->setEveryChangeListener (nullptr);
    parameterOf (first, 0).setValueNotifyingHost (0.5f);
    parameterOf (second, 0).setValueNotifyingHost (0.5f);
    EXPECT_TRUE (log.empty());
}

// A second binding of one parameter (two model objects bound to it) is heard as well, and each
// leaves on its own.
TEST_F (IndexRig, ASecondBindingOfAParameterIsHeardAndRemovedOnItsOwn)
{
    NamedListener a ("a", log), b ("b", log);
    const auto& voices = *index->find ("voices01");

    index->addBinding (voices, &a);
    index->addBinding (voices, &b);
    index->addBinding (voices, &a);   // never twice
    parameterOf (first, 1).setValueNotifyingHost (0.5f);
    EXPECT_EQ (log, (std::vector<juce::String> { "b:voices01=8.00", "a:voices01=8.00" }));

    log.clear();
    index->removeBinding (voices, &a);
    parameterOf (first, 1).setValueNotifyingHost (0.25f);
    EXPECT_EQ (log, (std::vector<juce::String> { "b:voices01=4.00" }));

    log.clear();
    index->removeBinding (voices, &b);
    parameterOf (first, 1).setValueNotifyingHost (1.0f);
    EXPECT_TRUE (log.empty());
}

// The owner of a binding, or of the listener of every change, is destroyed right after removing
// it: the removal must not return while another thread is still inside a call to it.
TEST_F (IndexRig, RemovalsWaitForACallInProgressOnAnotherThread)
{
    struct Case { const char* name; bool binding; };

    for (const auto& c : { Case { "binding", true }, Case { "every change", false } })
    {
        SCOPED_TRACE (c.name);
        BlockingListener listener;
        const auto& tune = *index->find ("tunemap0000");

        if (c.binding)
            index->addBinding (tune, &listener);
        else
            index->setEveryChangeListener (&listener);

        std::thread host ([&] { parameterOf (second, 0).setValueNotifyingHost (0.9f); });
        ASSERT_TRUE (KivTestWait::until ([&] { return listener.entered.load(); }));

        std::atomic<bool> removed { false };
        std::thread remover ([&]
        {
            if (c.binding)
                index->removeBinding (tune, &listener);
            else
                index->setEveryChangeListener (nullptr);

            removed = true;
        });

        // The remover has had every chance to run past the call; it must still be waiting.
        ASSERT_TRUE (KivTestWait::until ([&] { return removed.load(); }, 200) == false);
        EXPECT_FALSE (listener.left);

        listener.released = true;
        remover.join();
        host.join();
        EXPECT_TRUE (listener.left);
        EXPECT_TRUE (removed);
    }
}
