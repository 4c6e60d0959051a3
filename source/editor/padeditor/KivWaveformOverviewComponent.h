#pragma once

#include "editor/eqmod/IKivWaveformWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

class IKivSampler;
class IKivRepaintCallback;
class KivMapping;

/** The strip under the waveform view that outlines the shown mapping's truncated sample with a box
    for the visible window, and the one model of that window: every view drawn over the waveform
    converts between sample indices and pixels through it. The window is kept with the mapping, so
    each mapping reopens as it was left. A window whose end is not after its start (a truncation to
    nothing, no sample) is "no window": nothing is drawn and the mouse is ignored, so no
    conversion ever divides by zero. Message thread only; callers of the conversions hold the
    sampler's lock. */
class KivWaveformOverviewComponent : public juce::Component,
                                     public IKivWaveformWindow
{
public:
    KivWaveformOverviewComponent (IKivSampler& sampler, IKivRepaintCallback& repaintCallback);
    ~KivWaveformOverviewComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** Shows a mapping: the whole truncated range first, then the window and zoom stored with it. */
    void setMapping (int pad, int mapping);
    int getPad() const noexcept { return pad; }
    int getMappingIndex() const noexcept { return mapping; }
    KivMapping& getMapping() const;

    /** x of a sample index in the waveform's coordinates (same width as this strip). */
    int sampleToX (int sample) const override;
    /** Sample index under a pixel, inside the truncated range. */
    int xToSample (int x) const override;
    double clampToTruncatedRange (double position) const;
    /** True when the shown mapping has samples and the window has a width. */
    bool hasWindow() const;

    /** Widens the window to at least 50 samples, keeps it inside the truncated range, stores it
        with the mapping and asks for the views to be redrawn. */
    void updateVisibleRange() override;
    /** Scroll and amplitude zoom by a drag on a view; `cursorOwner` shows the dragging hand. */
    void dragVisibleRange (const juce::MouseEvent& e, juce::Component& cursorOwner) override;
    void scrollBy (int pixels, bool scaleByWindow);
    /** Restores the mapping's stored window and rebuilds the outline. */
    void rebuildPath();

    int getVisibleStart() const noexcept override { return visibleStart; }
    int getVisibleEnd() const noexcept override { return visibleEnd; }
    void setVisibleRange (int start, int end) override { visibleStart = start; visibleEnd = end; }
    void clearHorizontalDragOffset() override { lastHorizontalDrag = 0; }
    void clearVerticalDragOffset() override { lastVerticalDrag = 0; }
    float getWaveformHeight() const override { return waveformHeight; }
    int getOverviewHeight() const override { return getHeight(); }
    float getAmplitudeZoom() const noexcept { return amplitudeZoom; }
    /** Vertical scale of the waveform views, limited to [minZoom, maxZoom]; kept until the next
        mapping switch or rebuild takes the mapping's own. The caller repaints the views. */
    void setAmplitudeZoom (float zoom) noexcept { amplitudeZoom = juce::jlimit (minZoom, maxZoom, zoom); }
    IKivRepaintCallback& getRepaintCallback() noexcept { return repaintCallback; }
    IKivSampler& getSampler() noexcept { return sampler; }

    /** Horizontal offset already applied by a view drag: every press on a view resets it. */
    int lastHorizontalDrag = 0;
    /** Largest vertical offset already applied: the waveform view's release resets it. */
    int lastVerticalDrag = 0;
    /** A marker was dragged: the waveform view redraws at its next tick. */
    bool markersChanged = false;
    /** The waveform view's height, written by the page after layout (the envelope pages use it). */
    float waveformHeight = 0.0f;

    const juce::Path& getOutline() const noexcept { return outline; }
    const juce::String& getMissingPath() const noexcept { return missingPath; }

    /** Overview pixels of a sample index: the strip always spans the truncated range. */
    double overviewX (double sample) const;

    static constexpr float minZoom = 0.5f, maxZoom = 20.0f;
    static constexpr int minimumWindow = 50;
    static constexpr int edgeGrabPixels = 10;

private:
    bool mappingHasLoadedSample() const;
    bool isNearStartEdge (float px) const;
    bool isNearEndEdge (float px) const;

    int pad = 0, mapping = 0;
    int visibleStart = 0, visibleEnd = 0;
    float amplitudeZoom = 1.0f;
    juce::Path outline;
    IKivSampler& sampler;
    juce::String missingPath;
    IKivRepaintCallback& repaintCallback;

    int dragOffset = 0;
    bool draggingStartEdge = false, draggingEndEdge = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivWaveformOverviewComponent)
};
