#pragma once

#include "editor/shell/IColourChangedCallback.h"

#include "editor/shell/KivGlobalMouseListening.h"

#include <juce_gui_extra/juce_gui_extra.h>

/** A colour selector laid over its parent (a pad view). Every change is reported at once to the
    owner and, while a swatch is being edited, to that swatch: there is no OK or cancel step.

    It is a box in front (KivFrontBoxKeys): it takes the keyboard as it opens (when the editor had
    it, KivEditorKeyboard::takeFor) and keeps it, a click inside it too; Escape closes it, and no
    key typed while it is up reaches the pad panel behind it.

    It watches every mouse press of the application (a global listener, while it is visible) and
    closes on a right press anywhere or a press outside itself, but only 200 ms after it was
    shown, so the click that opened it does not close it again. Message thread only. */
class KivColourDialog : public juce::Component,
                        private juce::ChangeListener,
                        private juce::Timer
{
public:
    KivColourDialog (IColourChangedCallback& owner, juce::Component& parent);
    ~KivColourDialog() override;

    /** Sets the selector (with `sendNotification` it reports the change when the colour
        differs), then shows the dialog on top in its parent. `swatch` also receives the changes
        until the dialog closes. */
    void open (juce::Colour colour, IColourChangedCallback* swatch = nullptr,
               juce::NotificationType notification = juce::sendNotification);
    void close();

    bool isArmed() const noexcept { return armed; }
    /** Whether it listens to the application's mouse presses: only while visible. */
    bool isListeningToMouse() const noexcept { return mouseListening.isListening(); }

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::ColourSelector selector { juce::ColourSelector::showColourspace | juce::ColourSelector::editableColour, 4 };

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    IColourChangedCallback& owner;
    bool armed = false;
    juce::Component& parent;
    IColourChangedCallback* extraCallback = nullptr;

    KivGlobalMouseListening mouseListening { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivColourDialog)
};
