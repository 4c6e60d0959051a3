#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class IKivSampler;
class KivMapping;
class KivWaveformOverviewComponent;
class Params;

/** The start, end and loop markers over the waveform view: drawn as lines with flags, dragged by
    the mouse (CTRL snaps to the nearest zero crossing) and typed as sample numbers into four
    fields. Clicks outside a marker's zone fall through to the view below. Message thread, except
    parameterChanged (any thread: posts an update). */
class KivStartEndMarkersOverlay : public juce::Component,
                                  public juce::AudioProcessorValueTreeState::Listener,
                                  public juce::AsyncUpdater,
                                  public juce::TextEditor::Listener
{
public:
    KivStartEndMarkersOverlay (IKivSampler& sampler, Params& params, KivWaveformOverviewComponent& overview);
    ~KivStartEndMarkersOverlay() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    virtual void addParameterListeners();
    void removeParameterListeners();
    /** The page's mapping switch: listeners moved, fields refreshed. */
    void showMapping (int pad, int mapping);

    void parameterChanged (const juce::String&, float) override;
    void handleAsyncUpdate() override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override {}

    /** Writes the four positions as sample numbers into the fields, without notification. */
    void updateTextEditors();

    enum Marker { startMarker = 0, endMarker, loopStartMarker, loopEndMarker, numMarkers };

    /** True when (mx, my) lies in the marker's grab zone (its line or its flag). */
    bool isInGrabZone (Marker marker, int mx, int my) const;
    /** The snapped sample of a CTRL drag: the nearest zero crossing within 1000 samples, or `t`
        itself when there is none. */
    static int findZeroCrossing (const juce::Array<float>& channel, int length, int t, bool startType);

    juce::TextEditor& getEditor (Marker marker) noexcept { return editors[marker]; }
    juce::Label& getLabel (Marker marker) noexcept { return labels[marker]; }
    int getPad() const noexcept { return pad; }
    int getMappingIndex() const noexcept { return mapping; }

    juce::Component* wheelTarget = nullptr;
    bool noParameterMode = false;

    static constexpr juce::uint32 startEndColour = 0xffbb3e03, loopColour = 0xff005f73;

private:
    KivMapping& getMapping() const;
    bool isActive() const;
    int markerX (Marker marker) const;
    std::atomic<float>& fieldOf (KivMapping&, Marker) const;
    const juce::String& stemOf (Marker) const;
    void setMarker (Marker marker, int index);
    void giveAwayEditorFocus();
    void drawMarker (juce::Graphics&, Marker, int x);

    IKivSampler& sampler;
    KivWaveformOverviewComponent& overview;
    Params& params;
    int pad = 0, mapping = 0;
    float pressValues[numMarkers] {};
    juce::TextEditor editors[numMarkers];
    juce::Label labels[numMarkers];
    bool grabbed[numMarkers] {};
    bool snapping = false;
    int snappedSample = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivStartEndMarkersOverlay)
};
