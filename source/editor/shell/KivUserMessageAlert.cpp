#include "editor/shell/KivUserMessageAlert.h"

#include "editor/shell/KivEditorAlerts.h"

namespace
{
    KivAlertNotice problem (const juce::String& title, const juce::String& text)
    {
        return { KivAlertNotice::Kind::problem, title, text };
    }
}

void showUserMessageAlert (const juce::String& title, const juce::String& text)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return;

    if (! messageManager->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([title, text] { showUserMessageAlert (title, text); });
        return;
    }

    if (auto* alerts = KivEditorAlerts::current())
        alerts->show (problem (title, text));
}

void showUserMessageAlertIn (const juce::Component& from, const juce::String& title, const juce::String& text)
{
    if (auto* alerts = KivEditorAlerts::find (from))
        alerts->show (problem (title, text));
}
