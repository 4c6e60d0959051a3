/*
 * Makes a slider shown as a text box with increment and decrement arrows, changed by a vertical
 * drag, in its own look-and-feel. By default it takes no keyboard focus; takeKeyboardFocusAsOne
 * makes the whole slider one focus stop with the arrows left out of it, and resized applies that
 * again together with the text box layout.
 */
#include "editor/shell/KivIncDecComponent.h"

#include "editor/shell/KivDrawingUtilities.h"

#include <cmath>

KivIncDecComponent::KivIncDecComponent()
{
    setSliderStyle (juce::Slider::IncDecButtons);
    setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
    setWantsKeyboardFocus (false);
    setLookAndFeel (&lookAndFeel);
}

KivIncDecComponent::~KivIncDecComponent()
{
    setLookAndFeel (nullptr);
}

void KivIncDecComponent::takeKeyboardFocusAsOne()
{
    focusedAsOne = true;
    setWantsKeyboardFocus (true);
    // resized is what turns the arrows' focus off, so it runs now rather than at the next layout.
    resized();
}

void KivIncDecComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff363636));
    g.setColour (juce::Colour (0x1a565656));
    g.drawRect (getLocalBounds(), 1);
}

void KivIncDecComponent::paintOverChildren (juce::Graphics& g)
{
    if (hasKeyboardFocus (false))
        drawKeyboardFocusOutline (g, getLocalBounds());
}

void KivIncDecComponent::focusGained (FocusChangeType)
{
    repaint();
}

void KivIncDecComponent::focusLost (FocusChangeType)
{
    repaint();
}

// The arrows share the 50 pixels right of the text.
void KivIncDecComponent::resized()
{
    juce::Slider::resized();

    // For a slider 120 pixels wide the text box is 70 wide and as tall as the slider.
    const auto textWidth = getWidth() - 50;

    // Set only when something differs, since setTextBoxStyle makes the slider's parts anew.
    if (getTextBoxPosition() != juce::Slider::TextBoxLeft || getTextBoxWidth() != textWidth
        || getTextBoxHeight() != getHeight() || isTextBoxEditable() != true)
        setTextBoxStyle (juce::Slider::TextBoxLeft, false, textWidth, getHeight());

    // JUCE makes the arrows anew whenever the look changes, and lays them out here after.
    if (focusedAsOne)
        for (auto* child : getChildren())
            if (auto* arrow = dynamic_cast<juce::Button*> (child))
                arrow->setWantsKeyboardFocus (false);
}

double KivIncDecComponent::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    // An absolute drag rounds to the nearest whole number, halves upwards: 3.5 gives 4 and -2.5
    // gives -2; other drag modes keep the value.
    if (dragMode == juce::Slider::absoluteDrag)
        return std::floor (attemptedValue + 0.5);

    return attemptedValue;
}
