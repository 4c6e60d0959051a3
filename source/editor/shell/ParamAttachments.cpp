/*
 * Creates JUCE parameter attachments for a button, combo box or slider from an identifier looked
 * up in Params, each tied to its undo manager. An identifier that finds no parameter gives an
 * empty pointer.
 */
#include "editor/shell/ParamAttachments.h"

#include "model/params/Params.h"

ParamAttachments::ParamAttachments (Params& paramsToUse)
    : params (paramsToUse)
{
}

std::unique_ptr<juce::ButtonParameterAttachment>
    ParamAttachments::createButtonAttachment (juce::String id, juce::Button& button)
{
    // All three methods have this form: look up, then attach, or return null.
    if (auto* parameter = params.getParameter (id))
        return std::make_unique<juce::ButtonParameterAttachment> (*parameter, button, &params.undoManager);

    return {};
}

std::unique_ptr<juce::ComboBoxParameterAttachment>
    ParamAttachments::createComboBoxAttachment (juce::String id, juce::ComboBox& comboBox)
{
    if (auto* parameter = params.getParameter (id))
        return std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, comboBox, &params.undoManager);

    return {};
}

std::unique_ptr<juce::SliderParameterAttachment>
    ParamAttachments::createSliderAttachment (juce::String id, juce::Slider& slider)
{
    if (auto* parameter = params.getParameter (id))
        return std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, &params.undoManager);

    return {};
}
