/*
 * A slider whose value runs from 0 to numTypes - 1 in steps of 1, each value being a band type.
 * mouseMove records hoverX, paint draws one cell per type and highlights the one under hoverX, and
 * mouseDown turns hoverX into the value, hides the strip and calls onTypeChosen.
 */
#include "editor/eqmod/FilterTypeSlider.h"

#include "editor/eqmod/KivFilterTypeIcon.h"

#include <cmath>

FilterTypeSlider::FilterTypeSlider()
{
    setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, (double) (numTypes - 1), 1.0);
}

void FilterTypeSlider::mouseMove (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);
    hoverX = e.x;
    repaint();
}

void FilterTypeSlider::mouseExit (const juce::MouseEvent& e)
{
    hoverX = -1;
    juce::Slider::mouseExit (e);
    repaint();
}

// The index is the cell of hoverX: a strip 160 px wide with 8 types and hoverX 45 gives floor (8 ×
// 45 / 160) = 2; a zero width gives 0.
void FilterTypeSlider::mouseDown (const juce::MouseEvent& e)
{
    // The press position itself is not used: the cell is the one the mouse last moved over.
    const int index = getWidth() > 0 ? (int) std::floor ((float) numTypes * (float) hoverX / (float) getWidth()) : 0;
    // The value is set before the strip hides and before onTypeChosen runs; listeners hear of it
    // asynchronously.
    setValue ((double) index, juce::sendNotificationAsync);
    juce::Slider::mouseDown (e);
    setVisible (false);

    if (onTypeChosen)
        onTypeChosen();
}

void FilterTypeSlider::paint (juce::Graphics& g)
{
    if (numTypes < 1)
        return;

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float cell = w / (float) numTypes;
    const auto normal = findColour (juce::PopupMenu::backgroundColourId).brighter (0.1f).withAlpha ((juce::uint8) 0xcc);
    const auto hover = findColour (juce::PopupMenu::highlightedBackgroundColourId)
                           .interpolatedWith (findColour (juce::PopupMenu::textColourId), 0.2f);
    const auto iconColour = findColour (juce::PopupMenu::textColourId);
    // A hoverX of -1, as left by mouseExit, highlights no cell.
    const int hoveredCell = hoverX == -1 || cell <= 0.0f ? -1 : (int) std::floor ((float) hoverX / cell);
    const float s = juce::jmin (w, h);

    for (int i = 0; i < numTypes; ++i)
    {
        g.setColour (i == hoveredCell ? hover : normal);
        g.fillRect (juce::Rectangle<float> ((float) i * cell, 0.0f, juce::jmax (cell, 0.0f), juce::jmax (h, 0.0f)));
        // Icons are inset 4 px plus 10% of the strip's shorter side; in a 160 × 24 strip, cell 2's
        // icon is at (46.4, 6.4), 7.2 px wide and 11.2 px high.
        drawFilterTypeIcon (g, i,
                            { (float) i * cell + 4.0f + 0.1f * s, 4.0f + 0.1f * s,
                              juce::jmax (0.0f, cell - 8.0f - 0.2f * s), juce::jmax (0.0f, h - 8.0f - 0.2f * s) },
                            iconColour);
    }
}
