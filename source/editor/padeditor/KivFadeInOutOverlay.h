#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class IKivSampler;
class KivMapping;
class KivWaveformOverviewComponent;
class Params;

/** The mapping's fade-in and fade-out over the waveform view: shaded triangles inside the played
    region and a small triangular handle for each at the top edge, dragged to set "fadein" and
    "fadeout". Only the handles take the mouse. Message thread, except parameterChanged. */
class KivFadeInOutOverlay : public juce::Component,
                            public juce::AudioProcessorValueTreeState::Listener,
                            public juce::AsyncUpdater
{
public:
    KivFadeInOutOverlay (IKivSampler& sampler, Params& params, KivWaveformOverviewComponent& overview);
    ~KivFadeInOutOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    virtual juce::Colour getFadeColour() const { return juce::Colour (0x80bbbbbb); }

    void parameterChanged (const juce::String&, float) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override { repaint(); }

    /** The page's mapping switch: the listener moves from the old pair to the new one. */
    void showMapping (int pad, int mapping);
    void addParameterListeners();
    void removeParameterListeners();

    /** The two handle squares for the mapping's current values. */
    juce::Rectangle<int> getFadeInHandle() const;
    juce::Rectangle<int> getFadeOutHandle() const;

    static constexpr int handleSize = 20;

private:
    struct Geometry
    {
        int startX = 0, endX = 0, fadeInEndX = 0, fadeOutStartX = 0, fadeInLength = 0, fadeOutLength = 0;
    };

    KivMapping& getMapping() const;
    Geometry geometry() const;
    bool canEdit() const;
    void setParameter (const juce::String& stem, float value);

    IKivSampler& sampler;
    Params& params;
    KivWaveformOverviewComponent& overview;
    int pad = 0, mapping = 0;
    bool fadeInGrabbed = false, fadeOutGrabbed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFadeInOutOverlay)
};
