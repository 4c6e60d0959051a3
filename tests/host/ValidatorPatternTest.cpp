// What strict plug-in validators do to a state: the module's own message loop runs (here the
// test's, which the module's JUCE shares or mirrors), while a host thread of the validator moves
// each parameter and restores a saved state once per parameter; then the instance is deleted.
// Before the processor serialised state calls with its message thread, this ended in a crash
// when the instance was deleted (a listener list damaged by two threads). The test command runs
// it built with AddressSanitizer and UndefinedBehaviorSanitizer too.

#include "host/KivHostFixture.h"
#include "support/KivFramedState.h"

#include <atomic>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <chrono>
#include <random>
#include <thread>

namespace juce
{
    // JUCE's own step of its message loop (this build has no modal loops to run it for us).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Clock = std::chrono::steady_clock;

    // The message loop keeps running while a host thread works (timers, posted updates), as a
    // validator's does, until the thread says it is done. Past a far deadline the thread is told
    // to stop, but the loop keeps running until it has: a call waiting for the message thread
    // would otherwise never end.
    void runMessageLoopUntilDone (const std::atomic<bool>& done, std::atomic<bool>& stop)
    {
        const auto deadline = Clock::now() + std::chrono::minutes (10);

        while (! done.load())
        {
            if (Clock::now() > deadline)
                stop = true;

            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (1);
        }
    }

    void restoreOncePerParameterFromAHostThread (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock saved;
        instance.getStateInformation (saved);
        ASSERT_GT (saved.getSize(), 0u);

        auto& parameters = instance.getParameters();
        ASSERT_GT (parameters.size(), 2000);

        // Every parameter is moved; the state is restored after every restoreStride-th move
        // and after the last. A restore of the whole kit costs tens of milliseconds (hundreds
        // under the sanitizers), so one per each of the 2000-odd parameters would keep the test
        // command busy for most of an hour; a hundred restores interleaved with the moves and the
        // message loop exercise the same race.
        constexpr int restoreStride = 24;
        const int expectedRestores = (parameters.size() + restoreStride - 1) / restoreStride;

        std::atomic<int> restores { 0 };
        std::atomic<bool> done { false };
        std::atomic<bool> stop { false };

        std::thread validator ([&]
        {
            std::mt19937 random (27);

            for (int i = 0; i < parameters.size() && ! stop.load(); ++i)
            {
                parameters[i]->setValue ((float) (random() % 1000) / 1000.0f);

                if (i % restoreStride == restoreStride - 1 || i == parameters.size() - 1)
                {
                    instance.setStateInformation (saved.getData(), (int) saved.getSize());
                    ++restores;
                }
            }

            done = true;
        });

        runMessageLoopUntilDone (done, stop);

        validator.join();
        EXPECT_EQ (restores.load(), expectedRestores);

        // The instance still answers for its state after all of it. Not the saved bytes: the
        // moves lock about half of the pads (each pad's "lock" switch), and a locked pad keeps
        // everything through any kit load, state restores included, so those pads keep their
        // moved values. (Byte-exact round trips are shown in process and by the stress test.)
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        juce::MemoryBlock after;
        instance.getStateInformation (after);
        EXPECT_GT (after.getSize(), 0u);
    }
}

namespace
{
    constexpr int padsOfTheKit = 16;
    constexpr int kitRestores = 48;

    juce::File writeKitSample (int index)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              .getChildFile ("kit").getChildFile ("hit" + juce::String (index) + ".wav");
        file.getParentDirectory().createDirectory();
        file.deleteFile();

        const int frames = 3000 + 700 * index;
        juce::AudioBuffer<float> buffer (1, frames);

        for (int i = 0; i < frames; ++i)
            buffer.setSample (0, i, 0.4f * std::sin ((float) i * 0.03f * (float) (index + 1)));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(),
                                                                              48000.0, 1, 16, {}, 0));
        EXPECT_NE (writer, nullptr);

        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (buffer, 0, frames);

        return file;
    }

    // The plug-in's own state block ("VC2!", the text's length, the kit document and a zero)
    // with the first mapping of pads 0..15 pointed at sample files: every fourth a file that is
    // gone, the others files that load, so that restores meet loading jobs that fill mappings and
    // jobs that give their path up.
    juce::MemoryBlock kitBlockFrom (const void* block, size_t size)
    {
        constexpr size_t headerSize = 8;
        const auto* text = static_cast<const char*> (block) + headerSize;
        auto document = juce::parseXML (juce::String::fromUTF8 (text, (int) ::strnlen (text, size - headerSize)));
        auto* pads = document != nullptr ? document->getChildByName ("pads") : nullptr;
        EXPECT_NE (pads, nullptr);

        if (pads == nullptr)
            return {};

        for (int pad = 0; pad < padsOfTheKit; ++pad)
        {
            auto* mappings = pads->getChildElement (pad) != nullptr ? pads->getChildElement (pad)->getChildByName ("mappings") : nullptr;

            if (auto* mapping = mappings != nullptr ? mappings->getChildElement (0) : nullptr)
            {
                const auto file = pad % 4 == 3 ? juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("gone.wav")
                                               : writeKitSample (pad);
                mapping->setAttribute ("path", file.getFullPathName());
            }
        }

        return KivFramedState::frame (document->toString());
    }

    // The host's state of the instance with the kit inside. JUCE's VST3 hosting keeps the
    // plug-in's block base64 in an XML of its own; its VST2 hosting keeps it as the chunk of an
    // FXB bank, whose big-endian sizes (of the bank after its first 8 bytes, and of the chunk
    // right before it) are rewritten.
    juce::MemoryBlock hostStateWithAKit (const juce::MemoryBlock& hosted)
    {
        if (auto wrapper = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize()))
        {
            auto* element = wrapper->getChildByName ("IComponent");
            EXPECT_NE (element, nullptr);

            if (element == nullptr)
                return hosted;

            juce::MemoryBlock component;
            component.fromBase64Encoding (element->getAllSubText());
            element->deleteAllTextElements();
            element->addTextElement (kitBlockFrom (component.getData(), component.getSize()).toBase64Encoding());
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*wrapper, block);
            return block;
        }

        const auto* bytes = static_cast<const char*> (hosted.getData());
        const auto* end = bytes + hosted.getSize();
        const auto* chunk = std::search (bytes, end, "VC2!", "VC2!" + 4);
        EXPECT_TRUE (chunk != end && chunk - bytes >= 8) << "no plug-in state inside the host's";

        if (chunk == end || chunk - bytes < 8)
            return hosted;

        const auto kit = kitBlockFrom (chunk, (size_t) (end - chunk));
        juce::MemoryBlock block (bytes, (size_t) (chunk - bytes));
        block.append (kit.getData(), kit.getSize());
        const auto writeBigEndian = [&block] (size_t offset, juce::uint32 value)
        {
            auto* target = static_cast<juce::uint8*> (block.getData()) + offset;

            for (int i = 0; i < 4; ++i)
                target[i] = (juce::uint8) (value >> (8 * (3 - i)));
        };
        writeBigEndian ((size_t) (chunk - bytes) - 4, (juce::uint32) kit.getSize());
        writeBigEndian (4, (juce::uint32) (block.getSize() - 8));
        return block;
    }

    // What a host exporting a session does to a kit restored from its project: a host thread
    // restores the state again and again while the audio thread renders notes of the kit and the
    // message loop runs; then the instance is unloaded. A mapping's path written by two threads
    // at once, or a buffer freed under the audio thread, damages the heap here (the test command
    // runs it with AddressSanitizer too).
    void restoreAKitFromAHostThreadWhileRendering (juce::AudioPluginInstance& instance, int blockSize)
    {
        juce::MemoryBlock fresh;
        instance.getStateInformation (fresh);
        const auto kit = hostStateWithAKit (fresh);
        instance.setStateInformation (kit.getData(), (int) kit.getSize());

        std::atomic<int> restores { 0 }, blocks { 0 };
        std::atomic<bool> done { false }, stop { false };

        std::thread audio ([&]
        {
            const int channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, blockSize);
            juce::MidiBuffer midi;

            while (! done.load())
            {
                buffer.clear();
                midi.clear();
                const int note = 36 + blocks.load() % padsOfTheKit;
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
                midi.addEvent (juce::MidiMessage::noteOff (1, note), blockSize / 2);
                instance.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::yield();
            }
        });

        std::thread host ([&]
        {
            for (int i = 0; i < kitRestores && ! stop.load(); ++i)
            {
                instance.setStateInformation (kit.getData(), (int) kit.getSize());
                ++restores;
            }

            done = true;
        });

        runMessageLoopUntilDone (done, stop);

        host.join();
        audio.join();
        EXPECT_EQ (restores.load(), kitRestores);
        EXPECT_GT (blocks.load(), 0);

        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }
}

// Deleting must not wait for the host thread's queued restores. This is a hang check, not a speed
// check: the deadline is far beyond any slow machine, so only a deletion that never ends fails.
static constexpr auto hangDeadline = std::chrono::seconds (120);

class ValidatorPattern : public KivHostFixture
{
protected:
    void SetUp() override {}
};

TEST_F (ValidatorPattern, Vst3SurvivesStateRestoresFromAHostThreadAndDeletion)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);

    restoreOncePerParameterFromAHostThread (*instance);

    const auto start = Clock::now();
    instance->releaseResources();
    instance.reset();
    EXPECT_LT (Clock::now() - start, hangDeadline) << "deleting hung (restores still queued behind it)";
}

TEST_F (ValidatorPattern, Vst2SurvivesStateRestoresFromAHostThreadAndDeletion)
{
    auto instance = createVst2Instance();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);

    restoreOncePerParameterFromAHostThread (*instance);

    const auto start = Clock::now();
    instance->releaseResources();
    instance.reset();
    EXPECT_LT (Clock::now() - start, hangDeadline) << "deleting hung (restores still queued behind it)";
}

TEST_F (ValidatorPattern, Vst3SurvivesKitRestoresFromAHostThreadWhileRenderingAndUnloading)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    prepare (*instance, defaultSampleRate, 2048);

    restoreAKitFromAHostThreadWhileRendering (*instance, 2048);

    instance->releaseResources();
    instance.reset();
}

TEST_F (ValidatorPattern, Vst2SurvivesKitRestoresFromAHostThreadWhileRenderingAndUnloading)
{
    auto instance = createVst2Instance();
    ASSERT_NE (instance, nullptr);
    prepare (*instance, defaultSampleRate, 2048);

    restoreAKitFromAHostThreadWhileRendering (*instance, 2048);

    instance->releaseResources();
    instance.reset();
}
