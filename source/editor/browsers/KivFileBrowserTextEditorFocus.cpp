/*
 * A text editor that asks for keyboard focus only while the pointer is over it. On a press, it
 * grabs the focus before the editor handles that press.
 */
#include "editor/browsers/KivFileBrowserTextEditorFocus.h"

KivFileBrowserTextEditorFocus::KivFileBrowserTextEditorFocus()
{
    setWantsKeyboardFocus (false);
}

void KivFileBrowserTextEditorFocus::mouseEnter (const juce::MouseEvent& e)
{
    setWantsKeyboardFocus (true);
    juce::TextEditor::mouseEnter (e);
}

void KivFileBrowserTextEditorFocus::mouseExit (const juce::MouseEvent& e)
{
    setWantsKeyboardFocus (false);
    juce::TextEditor::mouseExit (e);
}

void KivFileBrowserTextEditorFocus::mouseDown (const juce::MouseEvent& e)
{
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
    juce::TextEditor::mouseDown (e);
}
