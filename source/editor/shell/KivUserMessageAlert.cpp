/*
 * Hands a problem notice to the alerts of the editor holding from, or drops it.
 */
#include "editor/shell/KivUserMessageAlert.h"

#include "editor/shell/KivEditorAlerts.h"

void showUserMessageAlertIn (const juce::Component& from, const juce::String& title, const juce::String& text)
{
    if (auto* alerts = KivEditorAlerts::find (from))
        alerts->show ({ KivAlertNotice::Kind::problem, title, text });
}
