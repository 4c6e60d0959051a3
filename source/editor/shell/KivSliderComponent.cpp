/*
 * Draws a flat bar slider and opens the number editor on a plain click. The bar's filled part is
 * the value's fraction of the range: it rises from the bottom when vertical, spreads from the
 * centre when bipolar, and otherwise grows from the left.
 */
#include "editor/shell/KivSliderComponent.h"

KivSliderComponent::KivSliderComponent (bool flag)
    : lookAndFeel (std::make_unique<SliderLookAndFeel>())
{
    vertical = flag;
    setLookAndFeel (lookAndFeel.get());
    setTextBoxStyle (juce::Slider::TextBoxAbove, false, 20, 80);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setRange (0.0, 1.0, 0.001);
    setMouseDragSensitivity (100);
    setWantsKeyboardFocus (false);
    vertical = false;
    setBufferedToImage (true);
}

KivSliderComponent::~KivSliderComponent()
{
    // The owned look-and-feel is destroyed after this body runs, so the slider lets go of it
    // first.
    setLookAndFeel (nullptr);
}

void KivSliderComponent::mouseEnter (const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter (event);
}

void KivSliderComponent::mouseUp (const juce::MouseEvent& event)
{
    juce::Slider::mouseUp (event);

    // Only a click without a drag opens the editor, and only when the look-and-feel holds a text
    // box.
    if (! event.mouseWasDraggedSinceMouseDown() && getTextBoxPosition() != juce::Slider::NoTextBox)
        if (auto* textBox = lookAndFeel->textBox)
            textBox->showEditor();
}

juce::Rectangle<float> KivSliderComponent::getBarArea() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto span = getMaximum() - getMinimum();
    // An empty or inverted range draws no bar instead of dividing by zero.
    const auto p = span > 0.0 ? (float) ((getValue() - getMinimum()) / span) : 0.0f;

    if (vertical)
        return { 0.0f, h - p * h, w, p * h };

    if (bipolar)
    {
        // With width 100 and a value at a quarter of the range, x is 25 and the bar spans 25 to
        // 50.
        const auto centre = (float) (getWidth() / 2);
        const auto x = p * w;
        return juce::Rectangle<float>::leftTopRightBottom (juce::jmin (x, centre), 0.0f, juce::jmax (x, centre), h);
    }

    return { 0.0f, 0.0f, p * w, h };
}

void KivSliderComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fillColour));
    g.setColour (barColour);
    g.fillRect (getBarArea());
    g.setColour (juce::Colour (outlineColour));
    g.drawRect (getLocalBounds(), 1);
}
