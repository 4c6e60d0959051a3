#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  A component's periodic work that runs only while the component would be seen in its window
    (KivShownInWindow): the timer starts when the component, or a parent of it, becomes visible or
    joins the window, and stops when one of them is hidden or leaves it. A hidden page, a closed
    panel or the pad editor behind the pad grid thus wakes neither the timer thread nor the
    message thread.

    When the timer starts, `onStart` runs and then the first tick at once (unless the owner asks
    for a full period first), so what the component draws is current the moment it shows, not a
    period later. `onStop` runs when it stops.

    It listens to the component and to each of its parents (juce::ComponentListener): visibility
    changes of any of them, and changes of the parent chain, which JUCE sends to the whole subtree.
    Taking a window off the desktop sends nothing, so each tick checks again and stops the timer
    when the component no longer shows.

    Message thread only. Declare it as the owner's last member: it may tick as soon as the owner
    is shown, so everything the tick reads must exist by then. */
class KivShownTimer : private juce::ComponentListener,
                      private juce::Timer
{
public:
    enum class FirstTick { atOnce, afterOnePeriod };

    KivShownTimer (juce::Component& component, int periodMs, std::function<void()> tick,
                   FirstTick firstTick = FirstTick::atOnce);
    ~KivShownTimer() override;

    /** Whether the timer runs: the component shows and the owner allows it. */
    bool isRunning() const noexcept { return isTimerRunning(); }

    /** For an owner with work only in some states (a blink while a button is on): when not
        allowed the timer stays stopped whatever shows. Allowed at construction. */
    void setAllowed (bool shouldBeAllowed);

    /** Checks again now, for an owner that knows its component may have changed in a way no
        component event reports. */
    void update();

    std::function<void()> onStart;
    std::function<void()> onStop;

private:
    void watchParents();
    void unwatchAll();
    void timerCallback() override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::Component* component;
    juce::Array<juce::Component*> watchedParents;
    const int periodMs;
    const FirstTick firstTick;
    std::function<void()> tick;
    bool allowed = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivShownTimer)
};
