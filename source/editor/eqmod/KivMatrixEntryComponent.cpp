/*
 * Builds one matrix slot's four controls and binds them to parameters on demand. The constructor
 * fills the source and destination lists and wires both to refresh the intensity text. attach
 * replaces the four parameter attachments and refreshes that text once. The destructor tears down
 * each attachment before its control.
 */
#include "editor/eqmod/KivMatrixEntryComponent.h"

#include "editor/eqmod/KivModulationTexts.h"
#include "editor/shell/ParamAttachments.h"

namespace
{
    void fill (juce::ComboBox& box, const juce::StringArray& texts)
    {
        // Item ids start at 1 because a JUCE ComboBox reserves 0 for no selection, so list index i
        // becomes id i + 1.
        for (int i = 0; i < texts.size(); ++i)
            box.addItem (texts[i], i + 1);
    }
}

KivMatrixEntryComponent::KivMatrixEntryComponent()
{
    intensity = std::make_unique<KivKnobComponent> (juce::String());
    intensity->bipolar = true;
    intensity->setTextBoxIsEditable (true);
    addAndMakeVisible (*intensity);

    inverse = std::make_unique<KivTextButton> ("INV", false);
    addAndMakeVisible (*inverse);

    // The intensity's text depends on the slot's destination (semitones for "Tune"), so both
    // lists refresh it when they change.
    source = std::make_unique<KivComboBoxComponent>();
    fill (*source, KivModulationTexts::sources());
    source->onChange = [this] { intensity->updateText(); };
    addAndMakeVisible (*source);

    destination = std::make_unique<KivComboBoxComponent>();
    fill (*destination, KivModulationTexts::destinations());
    destination->onChange = [this] { intensity->updateText(); };
    addAndMakeVisible (*destination);
}

KivMatrixEntryComponent::~KivMatrixEntryComponent()
{
    // Each attachment goes before the control it refers to.
    destinationAttachment.reset();
    destination.reset();
    sourceAttachment.reset();
    source.reset();
    inverseAttachment.reset();
    inverse.reset();
    intensityAttachment.reset();
    intensity.reset();
}

void KivMatrixEntryComponent::attach (Params& params, const juce::String& intensityId, const juce::String& inverseId,
                                      const juce::String& sourceId, const juce::String& destinationId)
{
    ParamAttachments attachments { params };

    // The old attachment is dropped before the new one binds the same control, so two never drive
    // it at once.
    sourceAttachment.reset();
    sourceAttachment = attachments.createComboBoxAttachment (sourceId, *source);
    destinationAttachment.reset();
    destinationAttachment = attachments.createComboBoxAttachment (destinationId, *destination);
    intensityAttachment.reset();
    intensityAttachment = attachments.createSliderAttachment (intensityId, *intensity);
    inverseAttachment.reset();
    inverseAttachment = attachments.createButtonAttachment (inverseId, *inverse);

    // The destination may have changed with the mapping while the knob's value did not.
    intensity->updateText();
}

void KivMatrixEntryComponent::resized()
{
    const int w = getWidth();
    // For w 600: the source list is 220 wide at x 20, the knob at x 250 with the inverse button
    // under it, and the destination list at x 320 with the source's width.
    source->setBounds (20, 32, w / 2 - 80, 28);
    intensity->setBounds (source->getRight() + 10, 0, 60, 80);
    inverse->setBounds (source->getRight() + 10, 60, 60, 22);
    destination->setBounds (intensity->getRight() + 10, source->getY(), source->getWidth(), 28);
}
