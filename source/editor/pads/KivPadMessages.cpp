#include "editor/pads/KivPadMessages.h"

#include "editor/shell/KivUserMessageAlert.h"

void KivPadMessages::show (const juce::Component& from, const juce::String& title, const juce::String& text)
{
    // With a recorder installed, the message goes only to it and no alert opens.
    if (auto& recorder = KivTestHook<KivPadMessages, Recorder>::installed())
    {
        recorder (title, text);
        return;
    }

    showUserMessageAlertIn (from, title, text);
}
