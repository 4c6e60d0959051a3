#pragma once

// A processor for sampler tests: it records what the sampler asks of it (suspensions, waits for
// the audio block's end, commits, note-name notices, metadata reads); the rest is the null
// processor's.
#include "model/KivPad.h"
#include "support/NullKivProcessor.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class RecordingKivProcessor : public NullKivProcessor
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

    // Runs inside waitForAudioBlockEnd, on the caller's thread.
    std::function<void()> onWaitForBlockEnd;

    int waitsForBlockEnd() const { return blockEndWaits.load(); }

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

    void waitForAudioBlockEnd() override
    {
        if (onWaitForBlockEnd)
            onWaitForBlockEnd();

        ++blockEndWaits;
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

    // Told from any thread (loading jobs report on their workers).
    void reportProblem (const juce::String& title, const juce::String& text) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        problems.push_back ({ title, text });
    }

    std::vector<KivUserMessage> problemsSoFar() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return problems;
    }

private:
    mutable std::mutex mutex;
    std::vector<Suspension> calls;
    std::vector<MetaDataRead> metaDataReads;
    std::vector<KivUserMessage> problems;
    bool suspended = false;
    juce::CriticalSection* watchedLock = nullptr;
    std::atomic<int> noteNameNoticeCount { 0 };
    std::atomic<int> blockEndWaits { 0 };
};
