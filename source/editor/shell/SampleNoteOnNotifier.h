#pragma once

#include <juce_events/juce_events.h>

/** Told on every step of a flash (a view repaints). */
class ISampleNoteOnNotifierCallback
{
public:
    virtual ~ISampleNoteOnNotifierCallback() = default;
    virtual void noteOnFlashChanged() = 0;
};

/** The fading flash a view shows when its pad or mapping plays: trigger() sets the level to 1,
    and every `interval` ms the level falls by interval / duration until it reaches 0, telling the
    callback at each step. Message thread only (a juce::Timer). */
class SampleNoteOnNotifier : private juce::Timer
{
public:
    SampleNoteOnNotifier (int durationMs, int intervalMs, ISampleNoteOnNotifierCallback& callback);
    ~SampleNoteOnNotifier() override;

    /** Starts a flash at level 1; the first step comes at once. A running flash starts again. */
    void trigger();

    float getLevel() const noexcept { return level; }
    bool isActive() const noexcept { return active; }

    /** One step, as the timer runs it (tests step the flash without waiting). */
    void step() { timerCallback(); }

private:
    void timerCallback() override;

    const int duration;
    const int interval;
    ISampleNoteOnNotifierCallback& callback;
    bool active = false;
    float level = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleNoteOnNotifier)
};
