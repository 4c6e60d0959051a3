#pragma once

#include "editor/shell/KivKnobComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Params;

/** The "AUTOMATION" page of the left column: twelve knobs "P 01" .. "P 12" on the global
    performance parameters, which every mapping's modulation can use and the host can automate.
    A knob whose parameter rests at the middle (default 0.5) draws its arc from the top. It keeps
    no state of its own. Message thread only. */
class KivAutomationViewComponent : public juce::Component
{
public:
    explicit KivAutomationViewComponent (Params& params);
    ~KivAutomationViewComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** None: a click on the page gives no focus to an editable value box inside it; the focus
        goes up to the content, which keeps it for its keys. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override { return nullptr; }

    KivKnobComponent& getKnob (int index) { return *knobs.getUnchecked (index); }

private:
    juce::OwnedArray<KivKnobComponent> knobs;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivAutomationViewComponent)
};
