#pragma once

#include "editor/shell/KivShownTimer.h"
#include "engine/dsp/KivAdsrEnvelope.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class IKivSampler;
class IKivWaveformWindow;
class KivMapping;
class Params;

/** The amplitude envelope of the shown mapping drawn over the waveform view, in its time
    scale: the engine's own envelope is stepped once per pixel column, so the curve is the one
    a voice plays. Never takes the mouse.

    Threads: the six envelope parameters may change on any thread (host automation, the audio
    thread in offline mode); parameterChanged only raises a flag, which a message-thread timer
    turns into a repaint. The timer runs only while the overlay shows (KivShownTimer): a flag
    raised while it is hidden is served when it shows. Paint reads the mapping under the
    sampler's lock. */
class KivAdsrOverlay : public juce::Component,
                       public juce::AudioProcessorValueTreeState::Listener
{
public:
    KivAdsrOverlay (IKivSampler& sampler, Params& params, IKivWaveformWindow& window);
    ~KivAdsrOverlay() override;

    virtual void removeParameterListeners();
    virtual void addParameterListeners();
    /** Sets the drawing envelope up from the mapping's values (its step rate already set). */
    virtual void updateFromMapping (const KivMapping& mapping);
    virtual juce::Colour getEnvelopeColour() const;

    /** The mapping switch's steps for this overlay: listeners off, new pair, listeners on, repaint. */
    void setPadAndMapping (int pad, int mapping);

    void parameterChanged (const juce::String& parameterId, float newValue) override;
    bool hitTest (int, int) override { return false; }
    void paint (juce::Graphics&) override;

    /** The curve that paint strokes (empty when nothing is drawn), for tests. */
    juce::Path buildCurve (bool& drawn, juce::Path& tint);

    bool isRepaintPending() const noexcept { return dirty.load(); }
    void flushPendingRepaint();
    /** Whether its timer runs (only while the overlay shows). */
    bool isTicking() const noexcept { return timer.isRunning(); }

    IKivSampler& sampler;
    Params& params;
    IKivWaveformWindow& window;
    int padIndex = 0;
    int mappingIndex = 0;
    bool flat = false;
    KivAdsrEnvelope drawingEnvelope;

protected:
    /** The six stems in the order shape, attack, hold, decay, sustain, release. */
    virtual const juce::StringArray& stems() const;
    void startDrawingEnvelope (float shape, float attack, float hold, float decay, float sustain, float release);

private:
    void forEachId (const std::function<void (const juce::String&)>& function) const;

    std::atomic<bool> dirty { false };
    bool listening = false;
    KivShownTimer timer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivAdsrOverlay)
};

/** One of the two modulation envelopes ("1" or "2") of the envelope page. */
class KivAdsrOverlayMapping : public KivAdsrOverlay
{
public:
    KivAdsrOverlayMapping (IKivSampler& sampler, Params& params, IKivWaveformWindow& window, const juce::String& number);
    ~KivAdsrOverlayMapping() override;

    void removeParameterListeners() override;
    void addParameterListeners() override;
    void updateFromMapping (const KivMapping& mapping) override;
    juce::Colour getEnvelopeColour() const override;

    const juce::String number;

protected:
    const juce::StringArray& stems() const override;
};
