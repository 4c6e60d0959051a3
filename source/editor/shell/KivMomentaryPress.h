#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The momentary mode every button of the editor shares: on exactly while the mouse button is
    held. The press turns the button on and the release off, each with click and state
    notifications, so a listener, onClick or an attachment sees a press and a release. */
struct KivMomentaryPress
{
    static void press (juce::Button& button)
    {
        button.setToggleState (true, juce::sendNotification);
        button.repaint();
    }

    /** notify false: off without a notification (a number field's arrow steps once per press). */
    static void release (juce::Button& button, bool notify = true)
    {
        button.setToggleState (false, notify ? juce::sendNotification : juce::dontSendNotification);
        button.repaint();
    }
};
