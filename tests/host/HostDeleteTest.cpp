// A host deletes an instance right after restoring a state that tells the user something: a kit
// that names a sample file which is gone, or a state the plug-in refuses. With no editor open,
// nothing may fork the host (JUCE's desktop object forks to run gsettings) and the delete must
// return; both modules, deleted on the host's message thread as hosts do.

#include "host/KivHostFixture.h"
#include "host/KivVst3HostedState.h"
#include "support/ForkCounter.h"
#include "support/KivFramedState.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // The host's message loop for a while, as a host runs it between a restore and a delete.
    void runHostLoop (int ms)
    {
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) ms;

        while (juce::Time::getMillisecondCounter() < until)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // Deletes the instance on this thread; a delete that never returns ends the process with a
    // message instead of hanging the run (a far deadline: it normally takes milliseconds).
    double deleteWithinDeadline (std::unique_ptr<juce::AudioPluginInstance>& instance, const char* what)
    {
        std::mutex lock;
        std::condition_variable done;
        bool returned = false;

        std::thread watchdog ([&]
        {
            std::unique_lock<std::mutex> guard (lock);

            if (! done.wait_for (guard, std::chrono::seconds (60), [&] { return returned; }))
            {
                std::fprintf (stderr, "the delete of an instance after %s did not return within 60 s\n", what);
                std::abort();
            }
        });

        const auto start = juce::Time::getMillisecondCounterHiRes();
        instance.reset();
        const auto took = juce::Time::getMillisecondCounterHiRes() - start;

        {
            const std::lock_guard<std::mutex> guard (lock);
            returned = true;
        }

        done.notify_one();
        watchdog.join();
        return took;
    }

    // JUCE's VST3 hosting wraps the plug-in's own block in an XML of its own; the VST2 module
    // takes the block as it is.
    juce::MemoryBlock hostStateFor (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& pluginBlock, bool vst3)
    {
        if (! vst3)
            return pluginBlock;

        juce::MemoryBlock hosted;
        plugin.getStateInformation (hosted);
        return KivVst3HostedState::withComponentState (hosted, pluginBlock);
    }

    juce::File writeDecayingHit (const juce::String& name)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        juce::AudioBuffer<float> audio (1, 4800);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, std::sin ((float) i * 0.05f) * std::exp (-(float) i / 1000.0f));

        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
    }

    // The plug-in's own block of a kit whose first four pads each play a file of the home folder;
    // the third file is then deleted.
    juce::String kitMissingOneSample()
    {
        juce::String mappings;

        for (int pad = 0; pad < 4; ++pad)
        {
            const auto file = writeDecayingHit ("hit" + juce::String (pad) + ".wav");
            mappings << "<pad version=\"13\" name=\"p" << pad << "\"><mappings><mapping path=\""
                     << file.getFullPathName() << "\"/></mappings></pad>";
        }

        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hit2.wav").deleteFile();
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<kivbeat version=\"13\" name=\"k\"><pads>" + mappings
               + "</pads></kivbeat>";
    }

    struct DeleteCase
    {
        const char* what;
        bool vst3;
        juce::String (*document)();
    };

}

using HostDeleteTest = KivHostFixture;

TEST_F (HostDeleteTest, DeletesRightAfterARestoreThatTellsTheUserSomethingForkNothingAndReturn)
{
    const DeleteCase cases[] {
        { "a VST3 kit missing a sample", true, kitMissingOneSample },
        { "a VST2 kit missing a sample", false, kitMissingOneSample },
        { "a refused VST3 state", true, KivFramedState::entityExpansionDocument },
        { "a refused VST2 state", false, KivFramedState::entityExpansionDocument },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto forksBefore = ForkCounter::forksSoFar();
        ASSERT_GE (forksBefore, 0);

        auto instance = c.vst3 ? createInstance() : createVst2Instance();
        ASSERT_NE (instance, nullptr);

        const auto state = hostStateFor (*instance, KivFramedState::frame (c.document()), c.vst3);
        instance->setStateInformation (state.getData(), (int) state.getSize());

        // Whatever the restore posted to the module's message thread has run by now.
        runHostLoop (500);

        const auto took = deleteWithinDeadline (instance, c.what);
        std::printf ("delete after %s: %.1f ms\n", c.what, took);

        EXPECT_EQ (ForkCounter::forksSoFar(), forksBefore) << "the plug-in forked the host";
    }
}
