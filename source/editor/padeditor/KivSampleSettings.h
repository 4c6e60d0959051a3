#pragma once

#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivControlBindings.h"
#include "editor/shell/KivIncDecComponent.h"
#include "editor/shell/KivSliderComponent.h"
#include "editor/shell/KivTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class IKivRepaintCallback;
class IKivSampler;
class Params;

/** The pad editor's strip of sample playback settings for the mapping on show: offline stretch
    (tempo or fixed ratio, algorithm, pitch with formant or grain size), reverse, normalise, the
    pad's round-robin mode, loop and the velocity window. It shows only the stretch controls the
    algorithm uses, keeps BPM and BEATS consistent, and asks the page to redraw after an edit.
    Message thread only. */
class KivSampleSettings : public juce::Component,
                          public juce::Slider::Listener,
                          public juce::Button::Listener
{
public:
    KivSampleSettings (Params& params, IKivSampler& sampler, IKivRepaintCallback& repaintCallback);
    ~KivSampleSettings() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    /** Mapping switch: the pair, then everything `refresh` does. */
    void setPadAndMapping (int pad, int mapping);
    /** After a switch or a finished load: length, bindings, visibility and the beat count. */
    void refresh();

    void attachParameters();
    /** Seconds of the mapping's sample before the offline stretch; 1 with no sample or while busy. */
    float getSampleSeconds();
    void updateControlVisibility();

    int getPad() const noexcept { return pad; }
    int getMappingIndex() const noexcept { return mapping; }
    float sampleSeconds = 0.0f;

    KivTextButton stretch { "STRETCH", false };
    KivComboBoxComponent stretchMode;
    KivTextButton fix { "FIX", false };
    juce::Label tempoCaption;
    KivTextButton captionToggle { "", false };
    KivIncDecComponent bpmBox, ratioBox, beatsBox;
    KivTextButton formant { "FMT", false };
    std::unique_ptr<juce::Label> pitchCaption;
    KivIncDecComponent pitchBox;
    std::unique_ptr<juce::Label> grainCaption;
    KivIncDecComponent grainBox;
    KivTextButton reverse { "REVERSE", false };
    KivTextButton normalize { "NORMALIZE", false };
    std::unique_ptr<juce::Label> modeCaption;
    KivComboBoxComponent roundRobin;
    KivTextButton loop { "LOOP", false };
    KivComboBoxComponent loopMode;
    std::unique_ptr<juce::Label> fadeCaption;
    KivSliderComponent loopFade { false };
    std::unique_ptr<juce::Label> velocityStartCaption;
    KivIncDecComponent velocityStart;
    std::unique_ptr<juce::Label> velocityEndCaption;
    KivIncDecComponent velocityEnd;

private:
    static std::unique_ptr<juce::Label> createCaptionLabel (const juce::String& name, const juce::String& text);
    void setBeatsFromBpm();
    void setBpmFromBeats();
    void repaintViews();

    Params& params;
    IKivSampler& sampler;
    IKivRepaintCallback& repaintCallback;
    int pad = 0, mapping = 0;

    // Every control and caption at its place; the bindings after the controls, so that they go
    // first.
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> places;
    KivControlBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSampleSettings)
};
