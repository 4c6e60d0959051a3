#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  A listener to every mouse event of the application (juce::Desktop's global mouse listeners),
    registered only while its owner asks. While any global listener is registered, the desktop
    polls the mouse position every 100 ms, a round trip to the X server each time; a dialog that
    only reacts while it is open registers while open, so a closed one costs nothing.
    Message thread only. */
class KivGlobalMouseListening
{
public:
    explicit KivGlobalMouseListening (juce::MouseListener& l) : listener (l) {}
    ~KivGlobalMouseListening() { set (false); }

    void set (bool shouldListen)
    {
        if (shouldListen == listening)
            return;

        listening = shouldListen;

        if (listening)
            juce::Desktop::getInstance().addGlobalMouseListener (&listener);
        else
            juce::Desktop::getInstance().removeGlobalMouseListener (&listener);
    }

    bool isListening() const noexcept { return listening; }

private:
    juce::MouseListener& listener;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE (KivGlobalMouseListening)
};
