#include "editor/shell/KivIncDecComponent.h"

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

void KivIncDecComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff363636));
    g.setColour (juce::Colour (0x1a565656));
    g.drawRect (getLocalBounds(), 1);
}

// The arrows share the 50 pixels right of the text.
void KivIncDecComponent::resized()
{
    juce::Slider::resized();

    const auto textWidth = getWidth() - 50;

    if (getTextBoxPosition() != juce::Slider::TextBoxLeft || getTextBoxWidth() != textWidth
        || getTextBoxHeight() != getHeight() || isTextBoxEditable() != true)
        setTextBoxStyle (juce::Slider::TextBoxLeft, false, textWidth, getHeight());
}

double KivIncDecComponent::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    if (dragMode == juce::Slider::absoluteDrag)
        return std::floor (attemptedValue + 0.5);

    return attemptedValue;
}
