#pragma once

#include "model/KivThreadPool.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Runs the slice page's onset detection off the message thread: 300 ms after the last change of
// the THRESH or SIZE knob a job goes to the page's own pool; a newer change makes a running job
// stop at its next hop, and only the newest job's result reaches the message thread.
//
// Created, fed and destroyed on the message thread. The analysis runs on a pool thread and gets
// a cancel check; the result is handed over with callAsync and dropped when it is stale or the
// scheduler is gone.
class KivOnsetDetectionScheduler : private juce::Timer
{
public:
    using Analyse = std::function<std::optional<std::vector<float>> (float threshold, float size,
                                                                     const std::function<bool()>& cancelled)>;
    using Deliver = std::function<void (std::vector<float> held)>;

    static constexpr int delayMs = 300;

    KivOnsetDetectionScheduler (Analyse analyse, Deliver deliver);
    ~KivOnsetDetectionScheduler() override;

    // A knob moved: (re)starts the delay; the values are read when the job is posted.
    void knobsChanged (float threshold, float size);

    // The page was re-pointed: running and pending work is dropped.
    void cancelAll();

    // A detection that has not started yet is dropped; a running one goes on.
    void cancelPending();

    // Called on the message thread just before a job is posted (the page empties its view: the
    // result it shows belongs to knob values that are gone).
    std::function<void()> onPosted;

    // Jobs that have ended, with a result or without (stopped, nothing to analyse, or taken off
    // the queue before they started); any thread.
    int getFinishedRuns() const noexcept { return finished->load(); }
    // Jobs posted so far; message thread.
    int getPostedRuns() const noexcept { return posted; }

    // True when every posted job has ended and no detection waits for its delay.
    bool isIdle() const noexcept { return ! isTimerRunning() && getFinishedRuns() == posted; }

private:
    void timerCallback() override;

    Analyse analyse;
    Deliver deliver;
    float threshold = 0.0f, size = 0.5f;
    int posted = 0;
    KivThreadPool pool;
    // The number of the newest job; a job whose number is older stops and delivers nothing.
    std::shared_ptr<std::atomic<int>> newest = std::make_shared<std::atomic<int>> (0);
    std::shared_ptr<std::atomic<int>> finished = std::make_shared<std::atomic<int>> (0);
};
