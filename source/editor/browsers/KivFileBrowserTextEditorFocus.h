#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The browser's search box: it wants keyboard focus only while the mouse is over it, so the file
    list keeps the arrow keys otherwise; a click takes the focus. Message thread. */
class KivFileBrowserTextEditorFocus : public juce::TextEditor
{
public:
    KivFileBrowserTextEditorFocus();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileBrowserTextEditorFocus)
};
