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
#include "model/params/AudioProcessorDummy.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivProcessorInterface.h"
#include "processor/document/KivKitDocumentReader.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/document/KivPresetLoader.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>

namespace juce
{
    // JUCE's own step of its message loop; the fuzzer has no loop of its own to run it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace StateBlockFuzzing
{
    // The processor as the sampler and the engine see it, doing nothing: the state path never
    // asks it for more than its suspension, its tempo and its keyboard state.
    class QuietProcessor final : public IKivProcessor,
                                 public IKivProcessorInterface
    {
    public:
        void suspendProcessing (bool) override {}
        KivMidiKeyboardState& getMidiKeyboardState() override { return keyboardState; }
        void commitPad (const KivPad&) override {}
        void commitChangedPads (juce::OwnedArray<KivPad>&) override {}
        void applyPad (const KivPad&) override {}
        juce::Result saveDefaultPreset() override { return juce::Result::ok(); }
        void loadDefaultPreset() override {}
        void setGeneralMidiDrumNames() override {}
        void notifyNoteNamesChanged() override {}
        void loadInitPreset (bool) override {}
        void reloadSamples() override {}
        juce::Result copySamplesToPresetDirectory() override { return juce::Result::ok(); }
        juce::Result copySamplesToDirectory (const juce::String&) override { return juce::Result::ok(); }
        KivInputRecorder& getInputRecorder() override { throw std::logic_error ("no input recorder while fuzzing"); }
        float getBpm() override { return 120.0f; }
        float getCurrentSampleRate() override { return 44100.0f; }
        std::unique_ptr<juce::XmlElement> createPadXml (int, const juce::String&) override { return {}; }
        void loadPad (std::unique_ptr<juce::XmlElement>, int, const juce::String&) override {}
        void readMetaData (const juce::File&, int, int) override {}

        void setProperty (const juce::String&, const juce::String&) override {}
        juce::String getProperty (const juce::String&) override { return {}; }
        void saveKitFavourites (const juce::StringArray&) override {}
        juce::StringArray loadKitFavourites() override { return {}; }
        void saveSampleFavourites (const juce::StringArray&) override {}
        juce::StringArray loadSampleFavourites() override { return {}; }
        juce::File getSamplePath (int, int) override { return {}; }
        void stopSamplePreview() override {}
        bool isSamplePreviewPlaying() override { return false; }
        void loadFile (const juce::String&, int, int, bool) override {}
        void playSamplePreview (const juce::String&, int, float, int, int) override {}

        void loadPreset (const juce::String&) override {}
        juce::String getPresetPath() override { return {}; }
        juce::String getPresetName() override { return {}; }
        juce::Result savePreset (const juce::String&) override { return juce::Result::ok(); }
        void setPresetPath (const juce::String&) override {}
        void setPresetName (const juce::String&) override {}
        juce::String getPresetFolder() override { return {}; }
        void undo() override {}
        void redo() override {}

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
