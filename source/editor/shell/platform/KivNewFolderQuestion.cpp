/*
 * Asks for a new folder's name in a KivDialogQuestion box with a single-line field under its text.
 * The constructor grows the box by the field's height, resized() then takes that height back from
 * the bottom of the text area, and getFolderName turns the typed text into a usable name.
 */
#include "editor/shell/platform/KivNewFolderQuestion.h"

KivNewFolderQuestion::KivNewFolderQuestion (juce::Component& holderToUse)
    : KivDialogQuestion (title, prompt, create, holderToUse)
{
    name.setName ("Folder Name");
    name.setMultiLine (false);
    name.setFont (text.getFont());
    name.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e1e1e));
    name.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff565656));
    name.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe6e6e6));
    name.onReturnKey = [this] { answerWith (true); };
    name.onEscapeKey = [this] { answerWith (false); };
    addAndMakeVisible (name);

    // Room for the field under the text, at the size the box took for its text.
    setSize (getWidth(), getHeight() + fieldHeight + margin / 2);
    setCentrePosition (holder.getLocalBounds().getCentre());
}

void KivNewFolderQuestion::resized()
{
    KivAlertBox::resized();

    auto textArea = text.getBounds();
    // The field gets the bottom 26 pixels of the text area, and the text gives up another half
    // margin as a gap.
    const auto field = textArea.removeFromBottom (fieldHeight);
    text.setBounds (textArea.withTrimmedBottom (margin / 2));
    name.setBounds (field);
}

juce::String KivNewFolderQuestion::getFolderName() const
{
    const auto legal = juce::File::createLegalFileName (name.getText().trim());
    // An empty result refuses names that would mean the folder itself or its parent.
    return legal == "." || legal == ".." ? juce::String() : legal;
}
