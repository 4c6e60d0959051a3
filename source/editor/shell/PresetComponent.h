#pragma once

#include "editor/shell/KivArrowButtonComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

class IKivLookAndFeel;
class IKivPresetPopupMenu;
class IKivProcessorInterface;

/** The preset bar: the current preset's name between two arrows. The arrows are bound to the
    preset-step parameters by the editor content; a press anywhere else on the bar (any button)
    opens the options menu. The name follows the processor by polling every 10 ms, so a preset
    loaded by any means shows at once. Message thread only. */
class PresetComponent : public juce::Component,
                        public juce::Button::Listener,
                        private juce::Timer
{
public:
    PresetComponent (IKivPresetPopupMenu& menu, IKivLookAndFeel& lookAndFeel, IKivProcessorInterface& processor);
    ~PresetComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    const juce::String& getShownName() const noexcept { return presetName; }

    KivArrowButtonComponent leftArrow;
    KivArrowButtonComponent rightArrow;
    std::unique_ptr<juce::ButtonParameterAttachment> leftAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> rightAttachment;

private:
    void timerCallback() override;

    IKivPresetPopupMenu& menu;
    IKivLookAndFeel& lookAndFeel;
    IKivProcessorInterface& processor;
    juce::String presetName { "Default" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComponent)
};
