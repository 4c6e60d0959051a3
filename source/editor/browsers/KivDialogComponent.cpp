/*
 * Shows a message box with a row of buttons over its owner and reports which button was pressed.
 * The constructor creates one button per text; resized centres the box and spreads the buttons
 * along its bottom edge; buttonClicked removes the dialog from its owner and then calls the result
 * callback with the button's index.
 */
#include "editor/browsers/KivDialogComponent.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivDialogComponent::KivDialogComponent (juce::Component& o, const juce::String& m, int w, int h,
                                        const juce::StringArray& texts, float height, std::function<void (int)> callback)
    : owner (&o), message (m), boxWidth (w), boxHeight (h), fontHeight (height),
      buttonHeight ((int) (2.4f * height)), onResult (std::move (callback))
{
    for (const auto& text : texts)
    {
        auto* button = buttons.add (new KivButton (text, true));
        button->fontHeight = fontHeight;
        button->addListener (this);
        addAndMakeVisible (button);
    }
}

KivDialogComponent::~KivDialogComponent()
{
    // The callback is cleared before the buttons go.
    onResult = nullptr;

    for (int i = buttons.size(); --i >= 0;)
        buttons.remove (i);
}

void KivDialogComponent::resized()
{
    box = { (getWidth() - boxWidth) / 2, (getHeight() - boxHeight) / 2, boxWidth, boxHeight };
    const int n = buttons.size();

    for (int i = 0; i < n; ++i)
        buttons[i]->setBounds (box.getX() + i * (boxWidth / n), box.getBottom() - buttonHeight, boxWidth / n - 1, buttonHeight);
}

void KivDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x66000000));
    g.setColour (juce::Colour (0xff121212));
    g.fillRoundedRectangle (box.toFloat(), 1.0f);

    g.setColour (juce::Colour (0xffaaaaaa));
    g.setFont (makeFont (fontHeight, 0, KivConstants::Editor::typefaceName));
    // The message gets a 40 px margin; jmax keeps a small box from producing negative sizes.
    const auto textArea = box.reduced (40).withWidth (juce::jmax (0, box.getWidth() - 80)).withHeight (juce::jmax (0, box.getHeight() - 80));
    g.drawFittedText (message, textArea, juce::Justification::centredTop, 4);
}

// Acts on the press: the buttons are momentary, on only while held.
void KivDialogComponent::buttonClicked (juce::Button* b)
{
    if (! b->getToggleState())
        return;

    // -1 when the button is not one of this dialog's.
    const int index = buttons.indexOf (static_cast<KivButton*> (b));

    if (onResult)
    {
        auto callback = onResult;   // the callback may replace this dialog's owner's dialog
        if (owner != nullptr)
            owner->removeChildComponent (this);
        callback (index);
        return;
    }

    if (owner != nullptr)
        owner->removeChildComponent (this);
}
