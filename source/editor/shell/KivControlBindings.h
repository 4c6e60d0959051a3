#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class Params;

/** A table of controls (sliders, buttons, combo boxes), each bound to the parameter its stem
    names for whatever pad or mapping a panel shows now: the panel lists its controls once and
    binds them all again on every switch. Each old attachment goes before its replacement binds
    the same control. Release before the controls go (or declare this after them). Message
    thread only. */
class KivControlBindings
{
public:
    explicit KivControlBindings (Params& params);
    ~KivControlBindings();

    /** Adds a row: the control and the stem of its parameter. */
    void add (juce::Component& control, const juce::String& stem);

    /** Binds every control, in the order added, to the parameter `idOf (stem)` names. */
    void bind (const std::function<juce::String (const juce::String& stem)>& idOf);

    /** Unbinds and forgets every control, last added first. */
    void release();

private:
    struct Row
    {
        juce::Component& control;
        juce::String stem;
        std::unique_ptr<juce::SliderParameterAttachment> slider;
        std::unique_ptr<juce::ButtonParameterAttachment> button;
        std::unique_ptr<juce::ComboBoxParameterAttachment> comboBox;
    };

    Params& params;
    std::vector<Row> rows;

    JUCE_DECLARE_NON_COPYABLE (KivControlBindings)
};
