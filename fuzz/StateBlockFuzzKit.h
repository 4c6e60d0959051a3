#pragma once

// The plug-in state reader as the fuzzer drives it: the bytes go to the state restore as a host
// would hand them over, on one kit that lives from the first input to the end of the run (both
// parameter trees, the sampler with its loading threads, the engine, the preset loader), so
// that every input also meets whatever the inputs before it left behind. After each input the
// message loop runs, so that posted notifications do not pile up.
//
// Header only, so that the libFuzzer program (StateBlockFuzz.cpp) and the unit tests, which run
// the same reading over a small corpus, share it without a second fuzz entry point.

#include "engine/Engine.h"
#include "model/KivSampler.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/Params.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/document/KivKitDocumentReader.h"
#include "processor/document/KivPresetLoader.h"
#include "support/NullKivProcessor.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace juce
{
    // JUCE's own step of its message loop; the fuzzer has no loop of its own to run it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace StateBlockFuzzing
{
    // The processor as the sampler and the engine see it, doing nothing: the state path never
    // asks it for more than its suspension, its tempo and its keyboard state.
    class QuietProcessor final : public NullKivProcessor
    {
    public:
        KivMidiKeyboardState& getMidiKeyboardState() override { return keyboardState; }

    private:
        KivMidiKeyboardState keyboardState;
    };

    // The broadcasters and timers of the kit need a message manager before they are built; the
    // fuzzer makes its calling thread the message thread, a test runner has one already.
    struct MessageManagerPresent
    {
        MessageManagerPresent() { juce::MessageManager::getInstance(); }
    };

    struct Kit
    {
        MessageManagerPresent messageManager;
        AudioProcessorDummy host;
        Params params { host };
        QuietProcessor processor;
        KivSampler sampler { processor, {} };
        Engine engine { sampler, params, processor, processor };
        juce::CriticalSection stateLock;
        KivPresetLoader loader { params, sampler, stateLock };

        void restore (const void* data, int size)
        {
            KivKitDocumentReader (params, sampler, engine.midiMap, &engine, loader, stateLock, {})
                .setStateInformation (data, size);
        }
    };

    // The one kit of the run: built by the first input, kept until released or the program ends.
    inline std::unique_ptr<Kit>& kitOfTheRun()
    {
        static std::unique_ptr<Kit> kit;
        return kit;
    }

    inline void deliverPendingMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    /** Destroys the kit. A program that shuts its JUCE message manager down before it exits (the
        test runner) calls it first; otherwise it runs when the program ends. */
    inline void releaseKit()
    {
        auto& kit = kitOfTheRun();

        if (kit == nullptr)
            return;

        kit.reset();
        deliverPendingMessages();
    }

    inline void releaseKitAtExit()
    {
        releaseKit();
    }

    /** Restores the bytes as a plug-in state on the kit of the run. Always 0. */
    inline int readInput (const uint8_t* data, size_t size)
    {
        auto& kit = kitOfTheRun();

        if (kit == nullptr)
        {
            kit = std::make_unique<Kit>();

            // Registered after the kit's own statics (JUCE's leak counters among them) exist, so
            // it runs before they are destroyed: the kit goes first, as it would in a host.
            std::atexit (releaseKitAtExit);
        }

        const auto sizeInBytes = (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max());
        kit->restore (data, sizeInBytes);
        deliverPendingMessages();
        return 0;
    }
}
