/*
 * Hosts the EQ page for one pad mapping. setPadAndMapping checks the indices, builds a fresh
 * graphic EQ on that mapping's bands and edit sequence, recolours the graph and its popup dark,
 * and stacks the apply button above it. resized places the button at the top right and rebuilds
 * the graph at the new size by calling setPadAndMapping again with the stored indices. A press of
 * the button copies the shown mapping's bands onto the pad's other mappings in use.
 */
#include "editor/eqmod/KivEqOverlay.h"

#include "interfaces/IKivSampler.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"

KivEqOverlay::KivEqOverlay (IKivSampler& s, Params&)
    : sampler (s)
{
    applyButton = std::make_unique<KivTextButton> ("APPLY TO ALL MAPPINGS IN PAD", true);
    // Momentary: notified at press and release; the copy runs once, on the press.
    applyButton->onClick = [this]
    {
        if (applyButton->getToggleState())
            applyToAllMappings();
    };
    setOpaque (true);
    addAndMakeVisible (*applyButton);
}

KivEqOverlay::~KivEqOverlay()
{
    applyButton.reset();
    graph.reset();
}

void KivEqOverlay::setPadAndMapping (int newPad, int newMapping)
{
    // Out-of-range indices leave pad, mapping and the current graph as they were.
    if (newPad < 0 || newPad >= KivKitShape::numPads || newMapping < 0 || newMapping >= KivKitShape::mappingsPerPad)
        return;

    pad = newPad;
    mapping = newMapping;

    auto& shown = sampler.getMapping (pad, mapping);
    auto newGraph = std::make_unique<KivGraphicEq> (shown.eqBands, &shown.eqEdits);
    newGraph->setBounds (getLocalBounds());

    // The old graph is detached first, then the unique_ptr assignment destroys it.
    if (graph != nullptr)
        removeChildComponent (graph.get());

    graph = std::move (newGraph);

    const juce::Colour dark (0xff212121);
    graph->backgroundColour = dark;
    auto& popup = *graph->popup;
    popup.backgroundColour = dark;
    popup.customLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, dark);
    popup.customLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff353535));
    popup.filterTypeSlider->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xcc212121));
    popup.filterTypeSlider->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xcc212121));
    popup.filterTypeComboBox->updateItemColours();

    addAndMakeVisible (*graph);

    // In front of the graph.
    removeChildComponent (applyButton.get());
    addAndMakeVisible (*applyButton);
}

void KivEqOverlay::resized()
{
    applyButton->setBounds (getWidth() - 260, 12, 240, 23);
    setPadAndMapping (pad, mapping);
}

void KivEqOverlay::applyToAllMappings()
{
    auto& padModel = sampler.getPad (pad);
    auto& shown = sampler.getMapping (pad, mapping);
    // The stored count is clamped to 0..mappingsPerPad, so a bad count copies to no mapping or
    // stops at the last slot.
    const int inUse = juce::jlimit (0, KivKitShape::mappingsPerPad, padModel.numMappings.load());

    for (int i = 0; i < inUse; ++i)
    {
        auto& target = sampler.getMapping (pad, i);

        // Mappings are compared by address, so the source is never copied onto itself.
        if (&target != &shown)
            target.copyEqBands (shown.eqBands.begin(), shown.eqBands.size());
    }
}
