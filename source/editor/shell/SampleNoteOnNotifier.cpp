/*
 * Runs the fading flash as a timer that lowers the level by one step per tick and tells the
 * callback each time, then stops once the level reaches zero.
 */
#include "editor/shell/SampleNoteOnNotifier.h"

SampleNoteOnNotifier::SampleNoteOnNotifier (int durationMs, int intervalMs, ISampleNoteOnNotifierCallback& cb)
    : duration (juce::jmax (1, durationMs)), interval (intervalMs), callback (cb)
{
}

SampleNoteOnNotifier::~SampleNoteOnNotifier()
{
    stopTimer();
}

void SampleNoteOnNotifier::trigger()
{
    level = 1.0f;
    active = true;
    startTimer (1);
}

void SampleNoteOnNotifier::timerCallback()
{
    if (level <= 0.0f)
    {
        level = 0.0f;
        active = false;
        stopTimer();
        callback.noteOnFlashChanged();
        return;
    }

    startTimer (juce::jmax (1, interval));
    // With interval 30 and duration 300 the level falls by about 0.1 per tick, so it reaches zero
    // after about ten ticks and the next tick stops the timer.
    level -= (float) interval / (float) duration;
    callback.noteOnFlashChanged();
}
