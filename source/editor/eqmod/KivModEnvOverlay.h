#pragma once

#include "editor/eqmod/IPositionInformation.h"
#include "editor/eqmod/SplinePointView.h"
#include "editor/shell/KivTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class IKivSampler;
class IKivWaveformWindow;
class KivEnvelope;
class KivMapping;
class Params;

/** The modulation-envelope editor laid over the waveform view: shows the shown mapping's
    drawable envelope over its truncated sample range, in the view's zoom, and edits it in
    place. Every change is published at once, so voices follow it.

    Threads: message thread only. List changes take the envelope's own lock (inside
    KivEnvelope); paint and the wheel also hold the sampler's lock while they read the mapping.
    The envelope never holds more than its 200 published places: an addition at the limit is
    refused. */
class KivModEnvOverlay : public juce::Component,
                         public IPositionInformation,
                         public juce::ActionListener
{
public:
    KivModEnvOverlay (IKivSampler& sampler, Params& params, IKivWaveformWindow& window);
    ~KivModEnvOverlay() override;

    /** The mapping switch's steps: store the pair, rebuild the point views. */
    void setPadAndMapping (int pad, int mapping);
    void rebuildPointViews();

    /** False when nothing was added (no sample, or the envelope is full). */
    bool addPointAt (const juce::MouseEvent& e);
    bool removePointAt (const juce::MouseEvent& e);

    juce::Point<float> toScreen (float time, float value) const override;
    int timeToX (float time) const override;
    int xToTime (float x) const override;
    float valueToY (float value) const override;
    float yToValue (float y) const override;

    void actionListenerCallback (const juce::String& message) override;
    bool hitTest (int x, int y) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    KivEnvelope& envelope() const;

    IKivSampler& sampler;
    IKivWaveformWindow* window;
    int padIndex = 0;
    int mappingIndex = 0;
    std::unique_ptr<KivTextButton> addButton;
    std::unique_ptr<KivTextButton> clearButton;
    bool addMode = false;
    bool draggingPoint = false;
    juce::OwnedArray<SplinePointView> views;

private:
    KivMapping& mapping() const;
    /** The truncated range's first and last sample; false without a usable sample. */
    bool sampleBounds (int& ts, int& te) const;
    float timeAt (float x) const;
    int padNote() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivModEnvOverlay)
};
