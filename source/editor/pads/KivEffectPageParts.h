#pragma once

#include "editor/shell/KivKnobComponent.h"
#include "editor/shell/KivTextButton.h"
#include "editor/shell/ParamAttachments.h"

#include <functional>
#include <vector>

/** What the three effect pages share: a knob bound to one pad parameter, the OFF/ON switch that
    names its state and dims the controls it switches, and the thin line that joins a switch to
    the first knob it switches. Message thread only. */
namespace KivEffectPageParts
{
    using SliderAttachment = std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>;
    using ButtonAttachment = std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>;

    /** A knob with its caption and arc colour. */
    std::unique_ptr<KivKnobComponent> makeKnob (const juce::String& caption, juce::uint32 arcColour);

    /** An OFF/ON switch: "OFF", toggling. */
    std::unique_ptr<KivTextButton> makeSwitch();

    /** Every state change of the switch (its attachment's included) sets its text and the
        switched controls' alpha (1 on, 0.5 off), then runs `then` when given. */
    void wireSwitch (KivTextButton& button, std::vector<juce::Component*> switched, std::function<void()> then = {});

    /** The switch's current look, applied at once. */
    void applySwitch (KivTextButton& button, const std::vector<juce::Component*>& switched);

    /** Deletes the old attachment, then binds the control to the pad's parameter. */
    void bindPad (ParamAttachments& attachments, SliderAttachment& attachment, juce::Slider& knob, const juce::String& stem, int pad);
    void bindPad (ParamAttachments& attachments, ButtonAttachment& attachment, juce::Button& button, const juce::String& stem, int pad);

    /** Down from under the switch, then right to the knob, in 0xffbbbbbb. */
    void drawConnector (juce::Graphics& g, juce::Rectangle<int> button, juce::Rectangle<int> knob);
}
