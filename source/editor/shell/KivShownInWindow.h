#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Whether a component would be seen in its window: it and every parent up to the one on the
    desktop are visible. That is juce::Component::isShowing without its last step, the window's
    minimised state, which on X11 is a property read from the server (a round trip) on every call.

    The editor's timers ask this of many components many times a second; a minimised window only
    makes them mark a few repaints the server does not draw. Message thread.
*/
struct KivShownInWindow
{
    static bool check (const juce::Component& component) noexcept
    {
        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        {
            if (! c->isVisible())
                return false;

            if (c->isOnDesktop())
                return true;
        }

        return false;
    }
};
