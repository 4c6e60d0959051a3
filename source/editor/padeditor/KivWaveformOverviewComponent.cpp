/*
 * Draws a strip that shows the mapping's whole truncated sample as a peak outline, with a box
 * marking the visible window, and it holds that window as sample indices. rebuildPath reads the
 * stored window and zoom back from the mapping. Scrolls and edge drags pass through
 * updateVisibleRange, which clamps the window, writes it back to the mapping and asks every view
 * to redraw. The sample-to-pixel conversions check hasWindow first, so a zero-width window or
 * component gives fixed results instead of a division by zero. Work that reads the loaded sample
 * takes the sampler's lock and stops while the sampler is loading.
 */
#include "editor/padeditor/KivWaveformOverviewComponent.h"

#include "editor/padeditor/IKivRepaintCallback.h"
#include "editor/padeditor/KivSamplePosition.h"
#include "editor/shell/KivDrawingUtilities.h"
#include "interfaces/IKivSampler.h"
#include "model/KivMapping.h"

#include <cmath>

namespace
{
    // Pixel positions far outside the view are clipped to this, so a deep zoom never casts a
    // value beyond int's range.
    constexpr double pixelLimit = 1 << 24;

    // Clamping to ±2^24 before the cast keeps the int conversion defined at any zoom. Flooring
    // rounds toward negative infinity, so -0.5 becomes -1, not 0.
    int toPixel (double x)
    {
        return (int) std::floor (juce::jlimit (-pixelLimit, pixelLimit, x));
    }

    // Offsets of a drag are taken to the nearest whole pixel, halves to even.
    int roundedOffset (float offset)
    {
        return (int) std::nearbyint (offset);
    }

    // Returns the largest absolute value in data[first, first + count), with the indices clipped
    // to the array. For example, first -3 and count 5 reads only 0 and 1. A range wholly outside
    // the array gives 0.
    float peakOf (const juce::Array<float>& data, int first, int count)
    {
        float peak = 0.0f;

        for (int i = juce::jmax (0, first), last = juce::jmin (data.size(), first + count); i < last; ++i)
            peak = juce::jmax (peak, std::abs (data.getUnchecked (i)));

        return peak;
    }
}

KivWaveformOverviewComponent::KivWaveformOverviewComponent (IKivSampler& s, IKivRepaintCallback& callback)
    : sampler (s), repaintCallback (callback)
{
    // paint fills every pixel before anything else, which is what an opaque component must do.
    setOpaque (true);
}

KivWaveformOverviewComponent::~KivWaveformOverviewComponent() = default;

KivMapping& KivWaveformOverviewComponent::getMapping() const
{
    // The mapping is looked up afresh on every call, so a setMapping takes effect at once.
    return sampler.getMapping (pad, mapping);
}

bool KivWaveformOverviewComponent::mappingHasLoadedSample() const
{
    return getMapping().loadedSample.load() != nullptr;
}

//==============================================================================
bool KivWaveformOverviewComponent::hasWindow() const
{
    // These three conditions are exactly what sampleToX and xToSample divide by.
    return getMapping().length.load() >= 1 && visibleEnd > visibleStart && getWidth() > 0;
}

int KivWaveformOverviewComponent::sampleToX (int sample) const
{
    if (! hasWindow())
        return 0;

    // For a window of 1000..2000 on a width of 500, sample 1500 maps to 500 * 500 / 1000 = 250.
    // Samples before the window give negative x.
    return toPixel ((double) (sample - visibleStart) * getWidth() / (double) (visibleEnd - visibleStart));
}

int KivWaveformOverviewComponent::xToSample (int x) const
{
    if (! hasWindow())
        return (int) clampToTruncatedRange (visibleStart);

    // With the same window, x 250 maps to 1000 + 250 * 1000 / 500 = 1500. The result is then
    // clamped to the truncated range and truncated by the int cast.
    const auto position = visibleStart + (double) x * (visibleEnd - visibleStart) / getWidth();
    return (int) clampToTruncatedRange (position);
}

double KivWaveformOverviewComponent::clampToTruncatedRange (double position) const
{
    const auto& m = getMapping();
    const auto ts = KivSamplePosition::truncateStartOf (m);
    const auto te = KivSamplePosition::truncateEndOf (m);

    if (position < ts)
        return ts;

    return juce::jmin ((double) te, position);
}

double KivWaveformOverviewComponent::overviewX (double sample) const
{
    const auto& m = getMapping();
    const auto ts = KivSamplePosition::truncateStartOf (m);
    const auto te = KivSamplePosition::truncateEndOf (m);

    // An empty truncated range has no scale, so every sample maps to 0.
    if (te <= ts)
        return 0.0;

    return juce::jlimit (-pixelLimit, pixelLimit, getWidth() * (sample - ts) / (double) (te - ts));
}

//==============================================================================
void KivWaveformOverviewComponent::setMapping (int newPad, int newMapping)
{
    pad = newPad;
    mapping = newMapping;

    const auto& m = getMapping();
    // The whole truncated range is a first guess only. rebuildPath replaces it with the stored
    // window, unless the sampler is loading, in which case this range stays.
    visibleStart = KivSamplePosition::truncateStartOf (m);
    visibleEnd = KivSamplePosition::truncateEndOf (m);
    setEnabled (mappingHasLoadedSample());
    rebuildPath();
}

void KivWaveformOverviewComponent::updateVisibleRange()
{
    auto& m = getMapping();
    const auto ts = KivSamplePosition::truncateStartOf (m);
    const auto te = KivSamplePosition::truncateEndOf (m);

    // Example with ts 0, te 1000 and a window of 980..990: n grows from 10 to 50, the end 1030
    // passes te, so the window becomes 950..1000.
    auto n = visibleEnd - visibleStart;

    if (n < minimumWindow)
        n = minimumWindow;

    // A truncated range narrower than the minimum gives a window exactly that wide; a range of
    // nothing gives no window at all, which every view treats as "draw nothing".
    if (n > te - ts)
        n = juce::jmax (0, te - ts);

    // The window is widened or narrowed from its start first. The two checks below then slide it
    // back inside the truncated range.
    visibleEnd = visibleStart + n;

    if (visibleStart < ts)
    {
        visibleStart = ts;
        visibleEnd = ts + n;
    }

    if (visibleEnd > te)
    {
        visibleStart = te - n;
        visibleEnd = te;

        if (visibleStart < ts)
            visibleStart = ts;
    }

    // Storing the window and zoom with the mapping is what lets rebuildPath and setMapping reopen
    // it as it was left.
    m.visibleStart = visibleStart;
    m.visibleEnd = visibleEnd;
    m.displayScale = amplitudeZoom;

    // The callback redraws the other views; repaint redraws this strip's own box.
    repaintCallback.repaintViews();
    repaint();
}

void KivWaveformOverviewComponent::dragVisibleRange (const juce::MouseEvent& e, juce::Component& cursorOwner)
{
    // With Alt held, the drag only zooms and never scrolls.
    if (! e.mods.isAltDown())
    {
        cursorOwner.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        // dx is measured from the press, so only the part not yet applied is scrolled. Otherwise
        // repeated drag events would compound the move.
        const auto dx = roundedOffset (e.position.x - e.mouseDownPosition.x);
        scrollBy (dx - lastHorizontalDrag, true);
        lastHorizontalDrag = dx;
    }

    const auto dy = roundedOffset (e.position.y - e.mouseDownPosition.y);

    // The zoom changes only when |dy| reaches a new largest value. Each such event adds one 0.02
    // step in the sign of dy, and moving back toward the press point changes nothing.
    if (std::abs (dy) > std::abs (lastVerticalDrag))
    {
        lastVerticalDrag = dy;
        amplitudeZoom = juce::jlimit (minZoom, maxZoom, amplitudeZoom + (dy > 0 ? 0.02f : -0.02f));

        // amplitudeZoom has already changed; only the write to the mapping waits for the lock and
        // skips while loading.
        const juce::ScopedLock lock (sampler.getLock());

        if (! sampler.isLoading())
            getMapping().displayScale = amplitudeZoom;
    }
}

void KivWaveformOverviewComponent::scrollBy (int pixels, bool scaleByWindow)
{
    const auto width = getWidth();
    const auto length = getMapping().length.load();

    if (width <= 0 || length < 1)
        return;

    // The window's share of the sample as a fraction (a whole-number division here would make
    // every scaled scroll of a zoomed-in window a zero move).
    const auto r = scaleByWindow ? (double) (visibleEnd - visibleStart) / length : 1.0;
    // Dragging right moves the window toward earlier samples. Example: length 100000, width 500, a
    // window 10000 wide and 10 pixels scaled gives r 0.1 and d = -0.1 * 10 * 100000 / 500 = -200.
    auto d = -r * pixels * length / width;

    // A move smaller than one sample is raised to one sample, so even a slow drag moves the
    // window.
    if (d > 0.0 && d < 1.0)
        d = 1.0;
    else if (d < 0.0 && d > -1.0)
        d = -1.0;

    // This clamps to 0, not to the truncated start. updateVisibleRange enforces the truncated
    // bounds afterward.
    if (visibleStart + d < 0.0)
        d = -visibleStart;

    // If the end would pass the length, the move is cut to what reaches it. The int cast truncates
    // toward zero.
    const auto m = (int) (visibleEnd + d > length ? (double) (length - visibleEnd) : d);
    const auto oldEnd = visibleEnd;
    visibleStart = juce::jlimit (0, juce::jmax (0, oldEnd), visibleStart + m);
    visibleEnd = juce::jlimit (visibleStart, juce::jmax (visibleStart, length), oldEnd + m);
    updateVisibleRange();
}

void KivWaveformOverviewComponent::rebuildPath()
{
    // While loading, the old outline and window are kept untouched.
    const juce::ScopedLock lock (sampler.getLock());

    if (sampler.isLoading())
        return;

    auto& m = getMapping();
    const auto* sample = m.loadedSample.load();

    if (sample == nullptr)
    {
        // The mapping's path becomes the missing path that getMissingPath reports, and the outline
        // is emptied.
        missingPath = m.path;
        outline.clear();
        repaint();
        return;
    }

    missingPath.clear();
    const auto ts = KivSamplePosition::truncateStartOf (m);
    const auto te = KivSamplePosition::truncateEndOf (m);

    visibleStart = m.visibleStart.load();
    // A stored end at or before the truncated start means no usable window was stored, so the end
    // of the truncated range is used.
    visibleEnd = m.visibleEnd.load() <= ts ? te : m.visibleEnd.load();
    amplitudeZoom = juce::jlimit (minZoom, maxZoom, m.displayScale.load());

    const auto width = getWidth();
    const auto height = (float) getHeight();
    const auto middle = height / 2.0f;
    const auto gain = m.normalizeGain.load();

    outline.clear();
    outline.startNewSubPath (0.0f, middle);

    if (width > 0)
    {
        // step is the number of samples per column, rounded. 44100 samples over 441 pixels give
        // 100, so perColumn is 20. 5000 over 500 give 10, so perColumn is 10. A range shorter than
        // half the width gives 0, and the outline stays flat.
        const auto step = (int) ((te - ts) / (double) width + 0.5);
        const auto perColumn = (step >= 1 && step <= 19) ? step : 20;

        for (int i = 0; i < width; ++i)
        {
            float peak = 0.0f;

            if (step >= 1)
            {
                // Each column's first sample is computed with a single division, so rounding does
                // not build up across columns. Example: ts 1000, te 45100, width 441 and i 10 give
                // (441000 + 441000) / 441 = 2000.
                const auto base = (int) (((double) ts * width + (double) i * (te - ts)) / width);
                peak = peakOf (sample->left, base, perColumn);
            }

            // A peak of 1.0 at gain 1 rises 0.4 of the height above the middle.
            outline.lineTo ((float) i, middle - peak * 0.4f * height * gain);
        }
    }

    outline.lineTo ((float) width, middle);
    outline.lineTo (0.0f, middle);
    mirrorWaveformPath (outline, height);

    // This clamps the restored window, writes it back to the mapping and repaints.
    updateVisibleRange();
}

//==============================================================================
void KivWaveformOverviewComponent::paint (juce::Graphics& g)
{
    // The background is filled before the lock, so early returns still leave an opaque, fully
    // painted strip.
    g.fillAll (juce::Colour (0xff262626));

    const juce::ScopedLock lock (sampler.getLock());

    if (sampler.isLoading())
        return;

    const auto& m = getMapping();
    const auto* sample = m.loadedSample.load();

    if (sample == nullptr || sample->errorText.isNotEmpty())
        return;

    const auto length = m.length.load();
    const auto ts = KivSamplePosition::truncateStartOf (m);
    const auto te = KivSamplePosition::truncateEndOf (m);

    if (length < 1 || te <= ts)
        return;

    const auto h = (float) getHeight();
    const auto boxX = (float) overviewX (visibleStart);
    // The box is at least 4 pixels wide, so a tiny window stays visible.
    const auto boxW = juce::jmax (4.0f, (float) overviewX (visibleEnd) - boxX);

    g.setColour (juce::Colour (0xff303030));
    g.fillRect (boxX, 0.0f, boxW, h);

    g.setColour (juce::Colour (0xcc858585));
    g.fillPath (outline);

    // The areas before the start marker and after the end marker are dimmed.
    const auto startMarker = KivSamplePosition::of (m.start.load(), length);
    const auto endMarker = KivSamplePosition::of (m.end.load(), length);
    g.setColour (juce::Colour (0x66858585));
    g.fillRect (0.0f, 0.0f, juce::jmax (0.0f, (float) overviewX (startMarker)), h);
    const auto endX = (float) overviewX (endMarker);
    g.fillRect (endX, 0.0f, juce::jmax (0.0f, (float) overviewX (length) - endX), h);

    g.setColour (juce::Colour (0xaaaaaaaa));
    // Grab handles 12 pixels wide sit near each edge of the box, each with a dark 2-pixel line.
    g.fillRect (boxX - 6.0f, 5.0f, 12.0f, h - 10.0f);
    g.fillRect (boxX + boxW - 7.0f, 5.0f, 12.0f, h - 10.0f);

    g.setColour (juce::Colour (0xff232323));
    g.fillRect (boxX - 1.0f, 5.0f, 2.0f, h - 10.0f);
    g.fillRect (boxX + boxW - 2.0f, 5.0f, 2.0f, h - 10.0f);
}

void KivWaveformOverviewComponent::resized()
{
    rebuildPath();
}

//==============================================================================
bool KivWaveformOverviewComponent::isNearStartEdge (float px) const
{
    // The grab zone reaches edgeGrabPixels on either side. On a narrow box both edges can match,
    // and mouseDrag then prefers the start.
    return std::abs (px - overviewX (visibleStart)) <= edgeGrabPixels;
}

bool KivWaveformOverviewComponent::isNearEndEdge (float px) const
{
    return std::abs (px - overviewX (visibleEnd)) <= edgeGrabPixels;
}

void KivWaveformOverviewComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto near = isNearStartEdge (e.position.x) || isNearEndEdge (e.position.x);
    setMouseCursor (near ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::DraggingHandCursor);
}

void KivWaveformOverviewComponent::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void KivWaveformOverviewComponent::mouseDown (const juce::MouseEvent& e)
{
    draggingStartEdge = isNearStartEdge (e.position.x);
    draggingEndEdge = isNearEndEdge (e.position.x);
    // Resetting the offset makes the first drag event measure from the press.
    dragOffset = 0;
}

void KivWaveformOverviewComponent::mouseDrag (const juce::MouseEvent& e)
{
    const juce::ScopedLock lock (sampler.getLock());

    const auto length = getMapping().length.load();
    const auto width = getWidth();

    if (sampler.isLoading() || length < 1 || width <= 0)
        return;

    const auto o = -roundedOffset (e.position.x - e.mouseDownPosition.x);
    const auto step = dragOffset - o;
    // Example: length 100000 and width 500, with the pointer 3 pixels further right than at the
    // last event, give o -3, step 3 and d 600. The edge follows the pointer by 600 samples.
    auto d = (double) step * length / width;

    if (d > 0.0 && d < 1.0)
        d = 1.0;
    else if (d < 0.0 && d > -1.0)
        d = -1.0;

    const auto samples = (int) d;

    if (draggingStartEdge)
    {
        // The start may not pass the end. updateVisibleRange then restores the minimum width and
        // the truncated bounds.
        visibleStart = juce::jlimit (0, juce::jmax (0, visibleEnd), visibleStart + samples);
        updateVisibleRange();
    }
    else if (draggingEndEdge)
    {
        visibleEnd = juce::jlimit (visibleStart, juce::jmax (visibleStart, length), visibleEnd + samples);
        updateVisibleRange();
    }
    else if (step != 0)
    {
        // An unscaled scroll moves the box by the pointer's distance in overview pixels.
        scrollBy (o - dragOffset, false);
    }

    dragOffset = o;
}

void KivWaveformOverviewComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    const juce::ScopedLock lock (sampler.getLock());

    const auto& m = getMapping();
    const auto length = m.length.load();

    if (sampler.isLoading() || length < 1 || getWidth() <= 0)
        return;

    // The sample under the click is scaled from the whole length, not the truncated range.
    const auto c = (double) (int) e.position.x * length / getWidth();

    const auto startMarker = KivSamplePosition::of (m.start.load(), length);
    const auto endMarker = KivSamplePosition::of (m.end.load(), length);

    // Crossed markers have no start-to-end range to zoom to; the whole sample is shown instead
    // of an empty window.
    if (visibleStart < c && c < visibleEnd && startMarker < endMarker)
    {
        visibleStart = startMarker;
        visibleEnd = endMarker;
    }
    else
    {
        visibleStart = KivSamplePosition::truncateStartOf (m);
        visibleEnd = KivSamplePosition::truncateEndOf (m);
    }

    repaintCallback.repaintViews();
    repaint();
}
