#pragma once

#include "editor/padeditor/KivSlicer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class IKivSampler;
class IKivWaveformWindow;
class Params;

/** The slice page's view over the waveform: draws the shown mapping's slice points, the slice
    under the mouse, the detected onsets and the detection curve, and takes the mouse: a click
    plays the slice under it, a click in add mode (or with Ctrl) adds a point, a point is dragged
    to move it, a right click on a point deletes it and between points opens the slice menu.

    Message thread only. The detection result arrives here on the message thread (the page's
    scheduler hands it over), so paint never sees a half-written curve. */
class KivSliceOverlayView : public juce::Component,
                            private juce::AsyncUpdater
{
public:
    KivSliceOverlayView (IKivSampler& sampler, Params& params, IKivWaveformWindow& window);
    ~KivSliceOverlayView() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    void setPadAndMapping (int pad, int mapping);

    /** The detection curve (one value per sample from the truncate start, marker entries 1000)
        and the detected positions; an asynchronous repaint follows. */
    void setDetectionResult (std::vector<float> curve, juce::Array<float> markers);
    void clearDetection();

    void addSlice (int sample);
    void sliceGrid (int division);
    void applySliceToPad (int slice, int targetPad, const juce::String& samplePath);
    void applyAllSlicesToPads();

    /** The slice whose region holds x (each region starts 8 px left of its point); the last point
        for an x beyond every region; -1 without points or while busy. */
    int sliceIndexAt (int x) const;
    void updateMouseCursor (int y);

    /** The right-click menu and its one result handler. */
    juce::PopupMenu createMenu() const;
    void onMenuResult (int result);

    /** The note of a slice audition still held by the mouse, or -1. */
    int getAuditionNote() const noexcept { return auditionNote; }

    /** Sends the note-off of a held audition now (re-pointing, destruction). */
    void releaseAudition();

    KivSlicer slicer;
    int mouseX = 0;
    int hoveredSlice = -1;
    int menuSlice = -1;
    bool autoApply = false;
    int startPad = 0;
    bool addMode = false;
    std::vector<float> detectionCurve;
    juce::Array<float> detectionMarkers;

    /** Drags above this line move neither a point nor the window. */
    static constexpr int dragFreeTop = 50;
    static constexpr int grabPixels = 8;

private:
    void handleAsyncUpdate() override { repaint(); }
    void playSliceAt (int x);
    void drawSlices (juce::Graphics&, const juce::Array<float>& positions, bool markers);
    juce::Array<int> pointColumns (const juce::Array<float>& positions) const;

    IKivSampler& sampler;
    Params& params;
    IKivWaveformWindow& window;
    // The point a press grabbed: the drag moves it even when hover tests run meanwhile.
    int draggedSlice = -1;
    bool pointMoved = false;
    int auditionNote = -1;
    float auditionVelocity = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSliceOverlayView)
};
