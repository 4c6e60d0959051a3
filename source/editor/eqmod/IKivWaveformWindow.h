#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pad editor's visible window of the shown mapping's sample: the one time axis that the
    waveform view and every modulation page convert between samples and pixels with. The pad
    editor's overview component is that model; the pages reach it only through this interface,
    so they can be built and tested without the whole pad editor. Message thread only.
*/
class IKivWaveformWindow
{
public:
    virtual ~IKivWaveformWindow() = default;

    /** First and last visible sample of the shown mapping. */
    virtual int getVisibleStart() const = 0;
    virtual int getVisibleEnd() const = 0;

    /** Replaces both ends without limiting them; updateVisibleRange limits and stores them. */
    virtual void setVisibleRange (int start, int end) = 0;

    /** floor ((sample - visible start) * width / (visible end - visible start)) in the
        waveform view's pixels. */
    virtual int sampleToX (int sample) const = 0;

    /** The sample under a waveform-view x, kept inside the mapping's truncated range. */
    virtual int xToSample (int x) const = 0;

    /** Limits the window (at least 50 samples, inside the truncated range), stores it with the
        mapping and has every view repainted. */
    virtual void updateVisibleRange() = 0;

    /** Horizontal drags scroll and vertical drags zoom the window; the offsets are remembered
        between calls until cleared. */
    virtual void dragVisibleRange (const juce::MouseEvent& event, juce::Component& source) = 0;
    virtual void clearHorizontalDragOffset() = 0;
    virtual void clearVerticalDragOffset() = 0;

    /** The height of the waveform view (written by the pad editor's layout) and of the overview
        strip below it: the modulation pages keep their controls below both. */
    virtual float getWaveformHeight() const = 0;
    virtual int getOverviewHeight() const = 0;

    /** Where the controls of a page that reaches below the overview start. */
    int controlsTop() const { return (int) getWaveformHeight() + getOverviewHeight(); }

    /** Scales the window around the sample under x by the factor (below 1 zooms in), shifted back
        inside a sample of `length` frames, then limited and stored by updateVisibleRange. The
        views' mouse wheels differ only in their factors. */
    void zoomAround (int x, double factor, int length)
    {
        const double c = xToSample (x);
        auto start = (int) (c - factor * (c - getVisibleStart()));
        auto end = (int) (c + factor * (getVisibleEnd() - c));

        if (start < 0)
        {
            end -= start;
            start = 0;
        }

        if (end > length)
        {
            start = juce::jmax (0, start + length - end);
            end = length;
        }

        setVisibleRange (start, end);
        updateVisibleRange();
    }
};
