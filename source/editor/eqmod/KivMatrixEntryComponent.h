#pragma once

#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivKnobComponent.h"
#include "editor/shell/KivTextButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Params;

/** One slot of the modulation matrix: source, intensity (with its inverse switch) and
    destination, each bound to a mapping parameter by attach. Holds no modulation data of its
    own. Message thread only. */
class KivMatrixEntryComponent : public juce::Component
{
public:
    KivMatrixEntryComponent();
    ~KivMatrixEntryComponent() override;

    /** Re-binds the four controls to the given parameters; each shows its value at once. */
    void attach (Params& params, const juce::String& intensityId, const juce::String& inverseId,
                 const juce::String& sourceId, const juce::String& destinationId);

    void resized() override;

    // Declared in the order they are made; each attachment is destroyed before its control.
    std::unique_ptr<KivKnobComponent> intensity;
    std::unique_ptr<juce::SliderParameterAttachment> intensityAttachment;
    std::unique_ptr<KivTextButton> inverse;
    std::unique_ptr<juce::ButtonParameterAttachment> inverseAttachment;
    std::unique_ptr<KivComboBoxComponent> source;
    std::unique_ptr<juce::ComboBoxParameterAttachment> sourceAttachment;
    std::unique_ptr<KivComboBoxComponent> destination;
    std::unique_ptr<juce::ComboBoxParameterAttachment> destinationAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMatrixEntryComponent)
};
