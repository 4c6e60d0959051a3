/*
 * Posts the alert to the message thread with copies of both texts, and drops it when the desktop
 * reports no primary display.
 */
#include "editor/shell/KivMissingSamplesAlert.h"

#include <juce_gui_basics/juce_gui_basics.h>

void showMissingSamplesAlert (const juce::String& title, const juce::String& message)
{
    juce::MessageManager::callAsync ([title, message]
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;

        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, message, "OK");
    });
}
