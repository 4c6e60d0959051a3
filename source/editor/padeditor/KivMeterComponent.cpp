/*
 * Draws an input meter with two level bars and a vertical threshold line with a triangle handle,
 * and lets the user drag that line. The threshold, 0..1, maps across the width inside the margins;
 * mouse moves switch the cursor near the line, and only a press that lands on it lets later drags
 * move it.
 */
#include "editor/padeditor/KivMeterComponent.h"

float KivMeterComponent::thresholdX() const
{
    // Cut to a whole pixel: width 240, margin 20 and threshold 0.5 give 200 × 0.5 + 20 = 120.
    return (float) (int) ((float) (getWidth() - 2 * margin) * threshold + (float) margin);
}

bool KivMeterComponent::isOnThreshold (float x) const
{
    const auto tx = thresholdX();
    return getHeight() > 0 && tx - 4.0f <= x && x < tx + 4.0f;
}

void KivMeterComponent::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (isOnThreshold (e.position.x) ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void KivMeterComponent::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void KivMeterComponent::mouseDown (const juce::MouseEvent& e)
{
    dragging = isOnThreshold (e.position.x);
}

void KivMeterComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // At least 1, so a component no wider than both margins never divides by zero.
    const auto span = (float) juce::jmax (1, getWidth() - 2 * margin);
    threshold = juce::jlimit (0.0f, 1.0f, (e.position.x - (float) margin) / span);
    repaint();
}

void KivMeterComponent::paint (juce::Graphics& g)
{
    const auto m = (float) margin;
    const auto span = (float) (getWidth() - 2 * margin);
    const auto h = (float) (getHeight() - 20);
    const auto tx = thresholdX();

    g.setColour (juce::Colour (0xff131212));
    g.fillRect (m, 0.0f, span, h);

    g.setColour (juce::Colour (0xffae2012));
    g.fillRect (m, 0.0f, upperLevel * span, h / 2.0f - 1.0f);
    g.fillRect (m, h / 2.0f + 1.0f, lowerLevel * span, h / 2.0f - 1.0f);

    // The trigger threshold: an armed recording starts once the input reaches it.
    g.setColour (juce::Colour (0xffbbbbbb));
    g.fillRect (tx - 1.0f, 0.0f, 2.0f, h);
    juce::Path handle;
    handle.addTriangle (tx, h, tx + 6.0f, h + 12.0f, tx - 6.0f, h + 12.0f);
    g.fillPath (handle);
}
