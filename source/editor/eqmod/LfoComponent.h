#pragma once

#include "editor/eqmod/ILfoChangedCallback.h"
#include "editor/eqmod/KivKnobModComponent.h"
#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivKnobComponent.h"
#include "editor/shell/KivTextButton.h"

#include <memory>

class IKivSampler;
class Params;

/** The LFO page's controls: waveform, SYNC, RATE (with its modulation ring), TRIG, PHASE and
    DELAY, bound to the shown mapping by setPadAndMapping. Message thread only. */
class LfoComponent : public juce::Component
{
public:
    LfoComponent (Params& params, ILfoChangedCallback& callback, IKivSampler& sampler);
    ~LfoComponent() override;

    /** Stores the pair, re-targets the rate's modulation ring and re-binds all six controls. */
    void setPadAndMapping (int pad, int mapping);

    void resized() override;

    Params& params;
    int padIndex = 0;
    int mappingIndex = 0;
    ILfoChangedCallback* callback;
    IKivSampler& sampler;

    KivComboBoxComponent waveform;
    KivKnobComponent rate { "RATE" };
    KivKnobComponent phase { "PHASE" };
    KivKnobComponent delay { "DELAY" };
    KivTextButton sync { "SYNC", false };
    KivTextButton trigger { "TRIG", false };
    KivKnobModComponent rateModulation;

    std::unique_ptr<juce::ComboBoxParameterAttachment> waveformAttachment;
    std::unique_ptr<juce::SliderParameterAttachment> rateAttachment;
    std::unique_ptr<juce::SliderParameterAttachment> phaseAttachment;
    std::unique_ptr<juce::SliderParameterAttachment> delayAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> syncAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> triggerAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoComponent)
};
