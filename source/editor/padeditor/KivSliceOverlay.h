#pragma once

#include "editor/padeditor/KivMidiExportComponent.h"
#include "editor/padeditor/KivOnsetDetectionScheduler.h"
#include "editor/padeditor/KivSliceOverlayView.h"
#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivKnobComponent.h"
#include "editor/shell/KivTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <optional>

class IKivProcessor;
class IKivSampler;
class IKivWaveformWindow;
class Params;

/** The pad editor's slice page: the slice view over the waveform and the control panel below the
    overview strip (adding points, beat grids, clearing, applying slices to pads from a start pad,
    the automatic slicing's THRESH and SIZE with its SLICE button, and the MIDI drag button).

    Message thread only, except the onset detection, which runs on the scheduler's own pool 300 ms
    after the last knob change: it reads the sample a hop at a time under the sampler lock and
    hands its curve back on the message thread, where the page turns it into marker positions. */
class KivSliceOverlay : public juce::Component
{
public:
    KivSliceOverlay (IKivSampler& sampler, IKivProcessor& processor, Params& params, IKivWaveformWindow& window);
    ~KivSliceOverlay() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The mapping switch: add mode off, detection dropped and stopped (waiting at most 200 ms),
        THRESH back to 0, the view and the MIDI button told the pair. */
    void setPadAndMapping (int pad, int mapping);

    /** The detection run of the scheduler's pool: the held curve with its onset entries for the
        (pad, mapping), or nothing when the run was stopped, the sample went away or THRESH is 0. */
    static std::optional<std::vector<float>> runOnsetDetection (IKivSampler& sampler, int padIndex, int mappingIndex,
                                                                float threshold, float size,
                                                                const std::function<bool()>& cancelled);

    /** Frame size shown by SIZE for a knob value, and the value of a typed frame size. */
    static juce::String sizeText (double value);
    static double sizeValue (const juce::String& text);

    const KivOnsetDetectionScheduler& getDetection() const noexcept { return detection; }

    int getPad() const noexcept { return pad.load(); }
    int getMappingIndex() const noexcept { return mapping.load(); }

    KivSliceOverlayView view;
    KivTextButton addSliceButton { "ADD SLICE", false };
    KivTextButton quarterButton { "1/4", true };
    KivTextButton eighthButton { "1/8", true };
    KivTextButton sixteenthButton { "1/16", true };
    KivTextButton clearButton { "CLEAR", true };
    KivTextButton applyButton { "APPLY TO PADS", true };
    KivTextButton autoApplyButton { "AUTO APPLY", false };
    KivComboBoxComponent startPadBox;
    KivKnobComponent thresholdKnob { "THRESH" };
    KivKnobComponent sizeKnob { "SIZE" };
    KivTextButton sliceButton { "SLICE", true };
    KivMidiExportComponent midiButton;

private:
    void knobChanged();
    void sliceFromDetection();
    void deliverDetection (std::vector<float> held);

    IKivSampler& sampler;
    Params& params;
    IKivWaveformWindow& window;
    // Written on the message thread, read by a detection job when it starts.
    std::atomic<int> pad { 0 };
    std::atomic<int> mapping { 0 };

    // Last: it goes first, stopping its jobs before the view they deliver to.
    KivOnsetDetectionScheduler detection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSliceOverlay)
};
