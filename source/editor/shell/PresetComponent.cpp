/*
 * Draws the preset name between two arrow buttons and opens the options menu on a press elsewhere
 * on the bar. A 10 ms timer compares the processor's preset name with the cached one and repaints
 * only on a change. paint fills the bar, centres the name between the arrows, then covers the
 * areas behind the arrows. The arrow attachments are set from outside and are reset in the
 * destructor.
 */
#include "editor/shell/PresetComponent.h"

#include "editor/shell/IKivLookAndFeel.h"
#include "editor/shell/IKivPresetPopupMenu.h"
#include "editor/shell/KivFonts.h"
#include "interfaces/IKivProcessorInterface.h"
#include "model/KivConstants.h"

PresetComponent::PresetComponent (IKivPresetPopupMenu& m, IKivLookAndFeel& l, IKivProcessorInterface& p)
    : leftArrow (l, 1), rightArrow (l, 0), menu (m), lookAndFeel (l), processor (p)
{
    // Both arrows start off, without notifying, and report their clicks to this bar.
    for (auto* arrow : { &leftArrow, &rightArrow })
    {
        arrow->setToggleState (false, juce::dontSendNotification);
        arrow->addListener (this);
        addAndMakeVisible (*arrow);
    }

    startTimer (10);
}

PresetComponent::~PresetComponent()
{
    stopTimer();
    rightAttachment.reset();
    leftAttachment.reset();
}

void PresetComponent::timerCallback()
{
    const auto name = processor.getPresetName();

    if (name != presetName)
    {
        presetName = name;
        repaint();
    }
}

// The arrows are children and take their own presses, so this runs only for the name area.
void PresetComponent::mouseDown (const juce::MouseEvent&)
{
    juce::Component::SafePointer<PresetComponent> safeThis (this);

    // The menu is at least as wide as the bar.
    menu.showMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                                   [safeThis] (int result)
                                   {
                                       // A menu dismissed because the editor closed answers after
                                       // the bar (and the menu object) are gone.
                                       if (safeThis != nullptr)
                                           safeThis->menu.optionsMenuCallback (result);
                                   });
}

// Stepping goes through the attached parameters; the arrows' own clicks need nothing more.
void PresetComponent::buttonClicked (juce::Button*)
{
}

void PresetComponent::resized()
{
    const auto h = getHeight();
    // Each arrow is a square as tall as the bar, one at each end.
    leftArrow.setBounds (0, 0, h, h);
    rightArrow.setBounds (getWidth() - h, 0, h, h);
}

void PresetComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto a = (float) leftArrow.getWidth();

    g.setColour (lookAndFeel.getBackgroundColour());
    g.fillRect (0.0f, 0.0f, w, h);

    g.setColour (lookAndFeel.getTextColour());
    // The font is 0.7 of the bar's height, so a 26 px bar gives 18.2.
    g.setFont (makeFont (0.7f * h, 0, KivConstants::Editor::typefaceName));
    // The name fits between the arrows: for a 200 x 26 bar, a box 148 wide starting at x 26.
    g.drawText (presetName, juce::Rectangle<float> (a, 0.0f, w - 2.0f * a, h), juce::Justification::centred, false);

    g.setColour (lookAndFeel.getBackgroundColour());
    // Painted after the text, these boxes hide any of the name reaching under the arrows, one
    // arrow wide, 2 px in from each end. The arrows, as children, still paint above them.
    g.fillRoundedRectangle (2.0f, 0.0f, a, h, 5.0f);
    g.fillRoundedRectangle ((float) rightArrow.getX() - 2.0f, 0.0f, a, h, 5.0f);
}
