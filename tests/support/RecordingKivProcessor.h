#pragma once

// A processor for sampler tests: it records what the sampler asks of it (suspensions, commits,
// note-name notices, metadata reads) and answers the rest with empty values.
#include "model/KivPad.h"
#include "interfaces/IKivProcessor.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

class RecordingKivProcessor : public IKivProcessor
{
public:
    struct Suspension
    {
        bool suspend = false;
        bool lockWasFree = true;   // no thread held the watched lock during the call
    };

    // Each suspension also checks, from another thread, whether anyone holds this lock.
    void watchLock (juce::CriticalSection& lockToWatch) { watchedLock = &lockToWatch; }

    // Runs inside suspendProcessing before the call takes effect, on the caller's thread.
    std::function<void (bool shouldSuspend)> onSuspend;

    std::vector<Suspension> suspensions() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return calls;
    }

    bool isSuspended() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return suspended;
    }

    int noteNameNotices() const { return noteNameNoticeCount; }

    std::vector<std::unique_ptr<KivPad>> committed;   // copies of the pads committed, in order
    float bpm = 120.0f;

    // IKivProcessor
    void suspendProcessing (bool shouldSuspend) override
    {
        bool lockWasFree = true;

        if (watchedLock != nullptr)
            std::thread ([this, &lockWasFree]
                         {
                             lockWasFree = watchedLock->tryEnter();
                             if (lockWasFree)
                                 watchedLock->exit();
                         }).join();

        if (onSuspend)
            onSuspend (shouldSuspend);

        const std::lock_guard<std::mutex> guard (mutex);
        calls.push_back ({ shouldSuspend, lockWasFree });
        suspended = shouldSuspend;
    }

    void commitPad (const KivPad& pad) override
    {
        auto copy = std::make_unique<KivPad> (pad);
        copy->lockenabled = pad.lockenabled.load();
        copy->changed = pad.changed;
        committed.push_back (std::move (copy));
    }

    void commitChangedPads (juce::OwnedArray<KivPad>& pads) override
    {
        for (auto* pad : pads)
        {
            if (! pad->changed)
                continue;

            pad->changed = false;
            commitPad (*pad);
        }
    }

    void notifyNoteNamesChanged() override { ++noteNameNoticeCount; }
    float getBpm() override { return bpm; }

    void readMetaData (const juce::File& file, int pad, int mapping) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        metaDataReads.push_back ({ file, pad, mapping });
    }

    struct MetaDataRead
    {
        juce::File file;
        int pad;
        int mapping;
    };

    std::vector<MetaDataRead> metaDataReadsSoFar() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return metaDataReads;
    }

    // The sampler only forwards these two; their types belong to the processor.
    KivMidiKeyboardState& getMidiKeyboardState() override { throw std::logic_error ("no keyboard state here"); }
    KivInputRecorder& getInputRecorder() override { throw std::logic_error ("no input recorder here"); }

    // IKivSampleBrowser and the rest of IKivProcessor: not used by the sampler.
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
    void applyPad (const KivPad&) override {}
    juce::Result saveDefaultPreset() override { return juce::Result::ok(); }
    void loadDefaultPreset() override {}
    void setGeneralMidiDrumNames() override {}
    void loadInitPreset (bool) override {}
    void reloadSamples() override {}
    juce::Result copySamplesToPresetDirectory() override { return juce::Result::ok(); }
    juce::Result copySamplesToDirectory (const juce::String&) override { return juce::Result::ok(); }
    float getCurrentSampleRate() override { return 44100.0f; }
    std::unique_ptr<juce::XmlElement> createPadXml (int, const juce::String&) override { return {}; }
    void loadPad (std::unique_ptr<juce::XmlElement>, int, const juce::String&) override {}

private:
    mutable std::mutex mutex;
    std::vector<Suspension> calls;
    std::vector<MetaDataRead> metaDataReads;
    bool suspended = false;
    juce::CriticalSection* watchedLock = nullptr;
    std::atomic<int> noteNameNoticeCount { 0 };
};
