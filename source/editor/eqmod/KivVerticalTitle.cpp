#include "editor/eqmod/KivVerticalTitle.h"

#include "editor/shell/KivFonts.h"

void drawVerticalTitle (juce::Graphics& g, const juce::String& title, const juce::Rectangle<float>& area)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto height = area.getHeight();

    g.setColour (juce::Colour (0x36565656));
    g.fillRect (x, y, 44.0f, height);

    if (height > 0.0f)
    {
        g.setColour (juce::Colour (0x33bbbbbb));
        g.fillRect (std::trunc (x + 44.0f), y, 1.0f, height);
    }

    g.setFont (makeFont (24.0f, 0, "RobotoBlack").withHorizontalScale (1.5f));
    g.setColour (juce::Colour (0xffbbbbbb));

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, x, y + height));
    g.drawText (title, juce::Rectangle<int> ((int) x, (int) (y + height), (int) height, 44),
                juce::Justification::centred, true);
}
