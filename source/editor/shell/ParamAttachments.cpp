#include "editor/shell/ParamAttachments.h"

#include "model/params/Params.h"

ParamAttachments::ParamAttachments (Params& paramsToUse)
    : params (paramsToUse)
{
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    ParamAttachments::createButtonAttachment (juce::String id, juce::Button& button)
{
    if (auto* tree = params.findTreeHolding (id))
        return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (*tree, id, button);

    return {};
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>
    ParamAttachments::createComboBoxAttachment (juce::String id, juce::ComboBox& comboBox)
{
    if (auto* tree = params.findTreeHolding (id))
        return std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (*tree, id, comboBox);

    return {};
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    ParamAttachments::createSliderAttachment (juce::String id, juce::Slider& slider)
{
    if (auto* tree = params.findTreeHolding (id))
        return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (*tree, id, slider);

    return {};
}
