#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Params;

/** Binds the editor's controls to parameters of either tree by identifier. Kept apart from
    `Params` because attachments are GUI-side: the rest of the model stays free of widgets.

    Each attachment is JUCE's own parameter attachment (the one a value-tree state's attachment
    wraps) on the parameter with that identifier, whichever tree holds it, with the kit's undo
    manager (every gesture starts a transaction); it shows the parameter's range, value and
    texts. For an identifier that neither tree holds the result is empty and binds nothing.
    Destroying the result unbinds the control. Message thread only. */
class ParamAttachments
{
public:
    explicit ParamAttachments (Params& params);

    std::unique_ptr<juce::ButtonParameterAttachment>
        createButtonAttachment (juce::String id, juce::Button& button);

    std::unique_ptr<juce::ComboBoxParameterAttachment>
        createComboBoxAttachment (juce::String id, juce::ComboBox& comboBox);

    std::unique_ptr<juce::SliderParameterAttachment>
        createSliderAttachment (juce::String id, juce::Slider& slider);

private:
    Params& params;
};
