#include "editor/shell/KivInfoTextComponent.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivInfoTextComponent::KivInfoTextComponent (const juce::String& hint)
    : text (hint)
{
}

KivInfoTextComponent::~KivInfoTextComponent() = default;

// The text box starts at the item's position in the menu, 20 right and 10 down, and keeps the
// item's size, so text reaching the right or bottom edge is cut there.
void KivInfoTextComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xccbbbbbb));
    g.setFont (makeFont (15.0f, 0, KivConstants::Editor::typefaceName));
    g.drawFittedText (text, getX() + 20, getY() + 10, getWidth(), getHeight(), juce::Justification::topLeft, 10);
}

void KivInfoTextComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = getWidth();
    idealHeight = getHeight();
}
