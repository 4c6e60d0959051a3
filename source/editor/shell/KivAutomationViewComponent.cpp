/*
 * Builds twelve knobs, each tied by a slider attachment to the parameter "performanceNN". It lays
 * them out in a four-column grid under a drawn title. Attachments and knobs are created in the
 * same order, and the attachments are torn down first.
 */
#include "editor/shell/KivAutomationViewComponent.h"

#include "editor/shell/KivFonts.h"
#include "editor/shell/ParamAttachments.h"
#include "model/KivConstants.h"
#include "model/params/Params.h"

KivAutomationViewComponent::KivAutomationViewComponent (Params& params)
{
    setOpaque (true);
    ParamAttachments factory (params);

    for (int i = 0; i < 12; ++i)
    {
        // For i = 7 this gives the id "performance07", while the label on the next line reads "P
        // 08".
        const auto id = juce::String ("performance00").replace ("00", juce::String (i).paddedLeft ('0', 2));
        auto* knob = knobs.add (new KivKnobComponent ("P " + juce::String (i + 1).paddedLeft ('0', 2)));
        knob->arcColour = juce::Colour (0xffbb3e03);

        // A parameter that is missing, or whose default is not 0.5, leaves the knob unipolar.
        if (auto* parameter = params.getParameter (id); parameter != nullptr && parameter->getDefaultValue() == 0.5f)
            knob->bipolar = true;

        addAndMakeVisible (knob);
        attachments.push_back (factory.createSliderAttachment (id, *knob));
    }
}

KivAutomationViewComponent::~KivAutomationViewComponent()
{
    // The attachments are destroyed before the knobs they drive, so none refers to a removed
    // slider.
    while (! attachments.empty())
        attachments.pop_back();

    for (int i = knobs.size(); --i >= 0;)
        knobs.remove (i);
}

void KivAutomationViewComponent::resized()
{
    // Four per row, 76 px apart, with rows 120 px apart. For example, i = 5 goes at (90, 160), and
    // twelve knobs fill three rows.
    for (int i = 0; i < knobs.size(); ++i)
        knobs.getUnchecked (i)->setBounds (14 + 76 * (i % 4), 40 + 120 * (i / 4), 76, 94);
}

void KivAutomationViewComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));
    auto font = makeFont (24.0f, 0, KivEmbeddedFaces::blackName);
    font.setHorizontalScale (1.5f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (font);
    g.drawText ("AUTOMATION", juce::Rectangle<int> (0, 4, getWidth(), 26), juce::Justification::centred, true);
}
