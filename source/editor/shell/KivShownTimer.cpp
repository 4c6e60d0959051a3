#include "editor/shell/KivShownTimer.h"

#include "editor/shell/KivShownInWindow.h"

KivShownTimer::KivShownTimer (juce::Component& c, int period, std::function<void()> tickFunction, FirstTick first)
    : component (&c), periodMs (juce::jmax (1, period)), firstTick (first), tick (std::move (tickFunction))
{
    component->addComponentListener (this);
    watchParents();
    update();
}

KivShownTimer::~KivShownTimer()
{
    stopTimer();
    unwatchAll();
}

void KivShownTimer::setAllowed (bool shouldBeAllowed)
{
    if (allowed == shouldBeAllowed)
        return;

    allowed = shouldBeAllowed;
    update();
}

void KivShownTimer::update()
{
    const bool run = allowed && component != nullptr && KivShownInWindow::check (*component);

    if (run == isTimerRunning())
        return;

    if (! run)
    {
        stopTimer();

        if (onStop != nullptr)
            onStop();

        return;
    }

    startTimer (periodMs);

    if (onStart != nullptr)
        onStart();

    if (firstTick == FirstTick::atOnce && tick != nullptr)
        tick();
}

// The parents watched are exactly the component's parents now: those that left are unwatched,
// new ones watched. Called from inside their listener lists, which allow that.
void KivShownTimer::watchParents()
{
    juce::Array<juce::Component*> parents;

    if (component != nullptr)
        for (auto* p = component->getParentComponent(); p != nullptr; p = p->getParentComponent())
            parents.add (p);

    for (auto* p : watchedParents)
        if (! parents.contains (p))
            p->removeComponentListener (this);

    for (auto* p : parents)
        if (! watchedParents.contains (p))
            p->addComponentListener (this);

    watchedParents.swapWith (parents);
}

void KivShownTimer::unwatchAll()
{
    for (auto* p : watchedParents)
        p->removeComponentListener (this);

    watchedParents.clearQuick();

    if (component != nullptr)
        component->removeComponentListener (this);
}

void KivShownTimer::timerCallback()
{
    // A window taken off the desktop sends no event: the tick finds it out.
    if (component == nullptr || ! KivShownInWindow::check (*component))
    {
        update();
        return;
    }

    if (tick != nullptr)
        tick();
}

void KivShownTimer::componentVisibilityChanged (juce::Component&)
{
    update();
}

void KivShownTimer::componentParentHierarchyChanged (juce::Component&)
{
    watchParents();
    update();
}

// A dying parent is dropped from the watch list; removing it from its own parent then tells the
// component its chain changed. The component itself dying ends all watching.
void KivShownTimer::componentBeingDeleted (juce::Component& dying)
{
    if (&dying == component)
    {
        stopTimer();
        unwatchAll();
        component = nullptr;
        return;
    }

    watchedParents.removeFirstMatchingValue (&dying);
}
