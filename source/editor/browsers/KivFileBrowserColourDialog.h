#pragma once

#include "editor/browsers/IFileBrowserColourChangedCallback.h"

#include "editor/shell/KivGlobalMouseListening.h"

#include <juce_gui_extra/juce_gui_extra.h>

/** The favourites' colour picker: a colour area and a hue strip. It reports each picked colour
    (opaque) while visible, and closes (removes itself from its parent) on a press anywhere else
    in the application or on a right-button press inside it. It ignores presses during its first
    200 ms, so the press that opened it does not close it. It listens to the application's presses
    only while visible (KivGlobalMouseListening).

    It is a box in front (KivFrontBoxKeys): its owner gives it the keyboard as it comes up (when the
    editor had it, KivEditorKeyboard::takeFor), and it keeps it, a click inside it too; Escape
    closes it, and no key typed while it is up reaches the browser or the panels behind it.
    Message thread. */
class KivFileBrowserColourDialog : public juce::Component,
                                   public juce::ChangeListener,
                                   private juce::Timer
{
public:
    KivFileBrowserColourDialog (IFileBrowserColourChangedCallback& callback, juce::Component& parent);
    ~KivFileBrowserColourDialog() override;

    void visibilityChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    void close();
    bool isArmed() const noexcept { return armed; }
    /** Whether it listens to the application's mouse presses: only while visible. */
    bool isListeningToMouse() const noexcept { return mouseListening.isListening(); }

    juce::ColourSelector selector { juce::ColourSelector::editableColour | juce::ColourSelector::showColourspace, 4, 4 };

private:
    void timerCallback() override;
    bool isInside (juce::Component* component) const;

    IFileBrowserColourChangedCallback& callback;
    juce::Component& parent;
    bool armed = false;

    KivGlobalMouseListening mouseListening { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileBrowserColourDialog)
};
