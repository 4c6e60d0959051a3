#include "editor/shell/KivFocusReturn.h"

void KivFocusReturn::giveBack (juce::Component& part)
{
    auto* field = dynamic_cast<juce::TextEditor*> (&part);

    if (field == nullptr || field->hasKeyboardFocus (false))
    {
        part.grabKeyboardFocus();
        return;
    }

    // The field keeps both while it has no focus; gaining it is what moves them.
    const auto caret = field->getCaretPosition();
    const auto selection = field->getHighlightedRegion();
    const juce::Component::SafePointer<juce::TextEditor> safeField (field);
    field->grabKeyboardFocus();

    if (safeField == nullptr)
        return;

    if (selection.isEmpty())
    {
        field->setCaretPosition (caret);
        return;
    }

    if (caret != selection.getStart())
    {
        field->setHighlightedRegion (selection);
        return;
    }

    // Selected leftwards (shift and the left arrow, shift-Home): the caret at the selection's
    // start, where the next shift-arrow goes on from. JUCE sets a selection only with its caret at
    // the end, so it is selected again the way the user did it.
    field->setCaretPosition (selection.getEnd());

    for (int i = 0; i < selection.getLength(); ++i)
        field->moveCaretLeft (false, true);
}
