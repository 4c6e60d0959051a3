/*
 * Free functions for the effect pages: factories for knobs and OFF/ON switches, the switch wiring,
 * pad binding and the connector drawing. A page creates its controls, wires each switch once with
 * wireSwitch, and calls bindPad for every control on each pad change. drawConnector is called from
 * the page's paint.
 */
#include "editor/pads/KivEffectPageParts.h"

#include "model/params/KivParamIds.h"

namespace KivEffectPageParts
{
std::unique_ptr<KivKnobComponent> makeKnob (const juce::String& caption, juce::uint32 arcColour)
{
    auto knob = std::make_unique<KivKnobComponent> (caption);
    knob->arcColour = juce::Colour (arcColour);
    return knob;
}

std::unique_ptr<KivTextButton> makeSwitch()
{
    return std::make_unique<KivTextButton> ("OFF", false);
}

void applySwitch (KivTextButton& button, const std::vector<juce::Component*>& switched)
{
    // A toggled switch gets the text "ON" and its switched controls get alpha 1; an untoggled one
    // gets "OFF" and alpha 0.5.
    const auto on = button.getToggleState();
    const juce::String text (on ? "ON" : "OFF");

    if (button.getButtonText() != text)
        button.setButtonText (text);

    for (auto* c : switched)
        c->setAlpha (on ? 1.0f : 0.5f);
}

void wireSwitch (KivTextButton& button, std::vector<juce::Component*> switched, std::function<void()> then)
{
    applySwitch (button, switched);
    // The button is captured by reference, so the button must outlive this callback; the list of
    // switched controls and then are copied in.
    button.onStateChange = [&button, switched, then] {
        applySwitch (button, switched);

        if (then)
            then();
    };
}

void bindPad (ParamAttachments& attachments, SliderAttachment& attachment, juce::Slider& knob, const juce::String& stem, int pad)
{
    // The old attachment is deleted before the new one is created, so the old and new attachments
    // are never attached to the same control at once.
    attachment.reset();
    attachment = attachments.createSliderAttachment (makePadParameterId (stem, pad), knob);
}

void bindPad (ParamAttachments& attachments, ButtonAttachment& attachment, juce::Button& button, const juce::String& stem, int pad)
{
    attachment.reset();
    attachment = attachments.createButtonAttachment (makePadParameterId (stem, pad), button);
}

void drawConnector (juce::Graphics& g, juce::Rectangle<int> button, juce::Rectangle<int> knob)
{
    const auto x = (float) button.getX() + (float) button.getWidth() / 2.0f;
    const auto y = (float) knob.getBottom() - 12.0f;
    juce::Path path;
    path.startNewSubPath (x, (float) button.getBottom() + 4.0f);
    path.lineTo (x, y);
    path.lineTo ((float) knob.getX() + 4.0f, y);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}
}
