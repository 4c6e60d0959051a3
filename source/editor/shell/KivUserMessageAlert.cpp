#include "editor/shell/KivUserMessageAlert.h"

#include <juce_gui_basics/juce_gui_basics.h>

void showUserMessageAlert (const juce::String& title, const juce::String& text)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    juce::MessageManager::callAsync ([title, text]
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;

        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
    });
}
