/*
 * Sets the colours of JUCE's stock widgets when constructed and overrides a few drawing hooks to
 * draw less than LookAndFeel_V4: no button backgrounds, no text-editor outlines, and a flat menu
 * fill. Derived look-and-feels build on it, overriding fonts, the slider text box and the slider
 * buttons. Combo-box menus are sized from the box and its label.
 */
#include "editor/shell/KivLookAndFeelBase.h"

KivLookAndFeelBase::KivLookAndFeelBase()
{
    // Run in the constructor, so a derived class's constructor body sees the table already filled
    // and can overwrite entries.
    initialiseColours();
}

void KivLookAndFeelBase::initialiseColours()
{
    // Alpha 0 switches a part off: tables get no outline, list boxes neither outline nor fill.
    setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff262323));
    setColour (juce::TableHeaderComponent::textColourId, juce::Colour (0xffaaaaaa));
    setColour (juce::TableHeaderComponent::outlineColourId, juce::Colour (0x00aaaaaa));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0x00aaaaaa));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00ff1212));
    setColour (juce::ListBox::textColourId, juce::Colour (0xffaaaaaa));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff465e6d));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffd5dada));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff454545));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff434343));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff242424));
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff121212));
}

juce::Colour KivLookAndFeelBase::getTextColour()
{
    return juce::Colour (0xffaaaaaa);
}

juce::Colour KivLookAndFeelBase::getBackgroundColour()
{
    return juce::Colour (0xff424141);
}

// Empty on purpose: text buttons get no background from the look-and-feel, so whatever the button
// paints itself is all that shows.
void KivLookAndFeelBase::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void KivLookAndFeelBase::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

juce::CaretComponent* KivLookAndFeelBase::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    // The caret takes the shared caretColour constant instead of the V4 default.
    caret->setColour (juce::CaretComponent::caretColourId, juce::Colour (caretColour));
    return caret;
}

void KivLookAndFeelBase::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // Only a flat fill with the menu's background colour; nothing else is drawn around it.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font KivLookAndFeelBase::getPopupMenuFont()
{
    // Plain 15; KivLookAndFeel replaces this with a bold 16 of its own typeface.
    return juce::Font (15.0f, juce::Font::plain);
}

// Unlike JUCE's own options, no item is named as one to scroll into view.
juce::PopupMenu::Options KivLookAndFeelBase::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The menu opens from the box, at least as wide as it, in a single column, with items as tall
    // as the box's label.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (label.getHeight());
}

void KivLookAndFeelBase::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Forwards unchanged to LookAndFeel_V4.
    juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
}
