/*
 * Draws the shown mapping's slice points and the onset detection over the waveform, and turns
 * mouse input into edits made through its KivSlicer. hitTest records which point lies under the
 * mouse in hoveredSlice, and mouseDown acts on that: a right click deletes the point or opens the
 * slice menu, while a left click grabs the point for mouseDrag, adds a point or auditions a slice.
 * Auditions store a range on the mapping and send a note-on to the sampler's keyboard state;
 * releaseAudition sends the matching note-off on mouse-up, on a pad switch and on destruction.
 * Most reads take the sampler lock and stop while the slicer is busy.
 */
#include "editor/padeditor/KivSliceOverlayView.h"

#include "editor/eqmod/IKivWaveformWindow.h"
#include "editor/padeditor/KivSliceMenu.h"
#include "editor/shell/platform/KivModifierKeys.h"
#include "interfaces/IKivSampler.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/params/Params.h"
#include "processor/KivMidiKeyboardState.h"

KivSliceOverlayView::KivSliceOverlayView (IKivSampler& s, Params& p, IKivWaveformWindow& w)
    : slicer (s, p), sampler (s), params (p), window (w)
{
}

KivSliceOverlayView::~KivSliceOverlayView()
{
    // Both happen before the members go: no async repaint can reach a destroyed view, and a held
    // note gets its note-off.
    cancelPendingUpdate();
    releaseAudition();
}

void KivSliceOverlayView::setPadAndMapping (int pad, int mapping)
{
    // The held note belongs to the old pad, so it is released before the slicer points elsewhere;
    // the hover and drag indices pointed into the old list.
    releaseAudition();
    slicer.setPadAndMapping (pad, mapping);
    hoveredSlice = -1;
    draggedSlice = -1;
    repaint();
}

void KivSliceOverlayView::setDetectionResult (std::vector<float> curve, juce::Array<float> markers)
{
    detectionCurve = std::move (curve);
    detectionMarkers = std::move (markers);
    // Repeated calls before the message loop runs collapse into one handleAsyncUpdate and so into
    // one repaint.
    triggerAsyncUpdate();
}

void KivSliceOverlayView::clearDetection()
{
    setDetectionResult ({}, {});
}

//==============================================================================
void KivSliceOverlayView::addSlice (int sample)
{
    slicer.addSlice (sample);
    repaint();
}

void KivSliceOverlayView::sliceGrid (int division)
{
    // The spacing comes from the host tempo held in params, which only matters when the mapping is
    // stretched.
    slicer.sliceGrid (division, params.hostTempo.load());
    repaint();

    if (autoApply)
        applyAllSlicesToPads();
}

void KivSliceOverlayView::applySliceToPad (int slice, int targetPad, const juce::String& samplePath)
{
    slicer.applySliceToPad (slice, targetPad, samplePath);
}

void KivSliceOverlayView::applyAllSlicesToPads()
{
    slicer.applyAllSlicesToPads (startPad);
}

//==============================================================================
juce::Array<int> KivSliceOverlayView::pointColumns (const juce::Array<float>& positions) const
{
    juce::Array<int> columns;
    // Positions are fractions of the mapping length: 0.25 of a 48000-sample mapping is sample
    // 12000, which the window maps to a column. Callers hold the sampler lock.
    const auto length = (float) slicer.shownMapping().length.load();
    columns.ensureStorageAllocated (positions.size());
    for (auto p : positions)
        columns.add (window.sampleToX ((int) (p * length)));
    return columns;
}

int KivSliceOverlayView::sliceIndexAt (int x) const
{
    const juce::ScopedLock lock (sampler.getLock());
    if (slicer.isBusy())
        return -1;

    const auto columns = pointColumns (slicer.shownMapping().slicePoints);
    const int n = columns.size();

    // Region i runs from 8 px left of point i to 8 px left of point i + 1. With points at x 100,
    // 200 and 300, x 150 gives 0 and x 195 gives 1; x 50 fits no earlier region and falls through
    // to the last point, 2.
    for (int i = 0; i < n; ++i)
    {
        if (i == n - 1)
            return i;

        if (columns[i] - grabPixels < x && x < columns[i + 1] - grabPixels)
            return i;
    }

    return -1;
}

void KivSliceOverlayView::updateMouseCursor (int y)
{
    // Resize cursor only over a point and below dragFreeTop, where a drag can move it.
    setMouseCursor (y < dragFreeTop || hoveredSlice == -1 ? juce::MouseCursor::NormalCursor
                                                          : juce::MouseCursor::LeftRightResizeCursor);
}

bool KivSliceOverlayView::hitTest (int x, int y)
{
    const int waveformHeight = (int) window.getWaveformHeight();
    if (y > waveformHeight)
        return false;

    int hovered = -1;
    {
        const juce::ScopedLock lock (sampler.getLock());
        if (! slicer.isBusy() && y >= 0 && y < getHeight())
        {
            // The first point within 8 px either side of x wins when two points are close.
            const auto columns = pointColumns (slicer.shownMapping().slicePoints);
            for (int i = 0; i < columns.size() && hovered < 0; ++i)
                if (columns[i] - grabPixels <= x && x < columns[i] + grabPixels)
                    hovered = i;
        }
    }

    // hoveredSlice is updated as a side effect of the hit test; a repaint follows only when it
    // changes.
    if (hovered != hoveredSlice)
    {
        hoveredSlice = hovered;
        repaint();
    }

    return hoveredSlice >= 0 || addMode || y < waveformHeight;
}

//==============================================================================
void KivSliceOverlayView::mouseMove (const juce::MouseEvent& e)
{
    mouseX = e.x;
    updateMouseCursor (e.y);
    // Every move repaints, since the hover band and the add-mode line both follow mouseX.
    repaint();
}

void KivSliceOverlayView::mouseDown (const juce::MouseEvent& e)
{
    window.clearHorizontalDragOffset();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    draggedSlice = -1;
    // Drag state is reset before the busy check, so a press during a load never carries an older
    // grabbed point into mouseDrag.
    pointMoved = false;

    int pointCount = 0;
    {
        const juce::ScopedLock lock (sampler.getLock());
        if (slicer.isBusy())
            return;
        pointCount = slicer.shownMapping().slicePoints.size();
    }

    // hoveredSlice comes from the last hit test and can index a list that has since shrunk, so it
    // is checked against the current count.
    const bool onPoint = juce::isPositiveAndBelow (hoveredSlice, pointCount);

    if (e.mods.isRightButtonDown())
    {
        if (onPoint)
        {
            slicer.removePoint (hoveredSlice);
            hoveredSlice = -1;
            repaint();
            return;
        }

        // Stored for onMenuResult, which runs later when the asynchronous menu closes.
        menuSlice = sliceIndexAt (e.x);
        if (menuSlice < 0)
            return;

        // The menu returns asynchronously; the SafePointer stops the result from reaching a view
        // that has been deleted meanwhile.
        juce::Component::SafePointer<KivSliceOverlayView> safe (this);
        createMenu().showMenuAsync (juce::PopupMenu::Options()
                                        .withTargetComponent (this)
                                        .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 }),
                                    [safe] (int result)
                                    {
                                        if (safe != nullptr)
                                            safe->onMenuResult (result);
                                    });
        return;
    }

    if (onPoint)
    {
        draggedSlice = hoveredSlice;
        return;
    }

    // Ctrl gives add mode for one click without the ADD SLICE toggle.
    if (addMode || e.mods.isCtrlDown())
        addSlice (window.xToSample (e.x));
    else
        playSliceAt (e.x);
}

// Marks the slice's stretch of the truncated range for the next voice start and plays the pad's
// note. The note is held until the mouse goes up, where its note-off is always sent.
void KivSliceOverlayView::playSliceAt (int x)
{
    const int i = sliceIndexAt (x);

    int note = -1;
    float velocity = 0.0f;
    {
        const juce::ScopedLock lock (sampler.getLock());
        if (slicer.isBusy())
            return;

        auto& m = slicer.shownMapping();
        const auto& list = m.slicePoints;
        // For the last slice, b reads past the list and is 0, so start is not below end and the
        // audition runs to the truncate end; with no points at all (i is -1) a and b are both 0
        // and the whole truncated range plays.
        const float a = list[i];     // juce::Array gives 0 outside the list
        const float b = list[i + 1];
        const float ts = m.truncatestart.load();
        const float te = m.truncateend.load();
        const float start = juce::jmax (ts, a);
        float end = juce::jmin (te, b);
        if (! (start < end))
            end = te;

        m.auditionStart.store (start);
        m.auditionEnd.store (end);
        m.auditionPending.store (true);

        // The note is the pad's own MIDI key, so the audition goes through the normal voice path
        // of that pad.
        note = sampler.getPad (slicer.getPad()).midikey.load();
        // At least 1: a note-on of velocity 0 is a note-off in MIDI and would play nothing.
        velocity = (float) juce::jlimit (1, 127, m.velocityend.load()) / 127.0f;
    }

    // Any earlier audition is released first, so at most one note is held at a time.
    releaseAudition();
    auditionNote = note;
    auditionVelocity = velocity;
    sampler.getKeyboardState().noteOn (note, velocity);
}

void KivSliceOverlayView::releaseAudition()
{
    if (auditionNote < 0)
        return;

    sampler.getKeyboardState().noteOff (auditionNote, auditionVelocity);
    // Reset so a second call sends no further note-off.
    auditionNote = -1;
}

void KivSliceOverlayView::mouseDrag (const juce::MouseEvent& e)
{
    updateMouseCursor (e.y);

    // Right-button drags do nothing: the right press already deleted a point or opened the menu.
    if (e.y < dragFreeTop || e.mods.isRightButtonDown())
        return;

    {
        const juce::ScopedLock lock (sampler.getLock());
        if (slicer.isBusy())
            return;
    }

    if (draggedSlice >= 0)
    {
        // The point's list position is kept during the drag; mouseUp sorts the list afterwards.
        slicer.movePoint (draggedSlice, window.xToSample (e.x));
        pointMoved = true;
        repaint();
        return;
    }

    // Off a point, the drag scrolls the visible range instead.
    window.dragVisibleRange (e, *this);
}

void KivSliceOverlayView::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    window.clearVerticalDragOffset();

    // Whatever happened meanwhile (the voice ended, the play position is 0, the sample went
    // away), a note this press started is released: no note hangs.
    releaseAudition();

    // A point dragged past a neighbour leaves the list out of order; sorted again, later
    // insertions find their place and the slices keep their order.
    if (pointMoved)
        slicer.sortPoints();

    draggedSlice = -1;
    pointMoved = false;

    {
        const juce::ScopedLock lock (sampler.getLock());
        if (slicer.isBusy())
            return;
    }

    repaint();

    // Applies only after a repaint, so a press during a load never applies anything.
    if (autoApply)
        applyAllSlicesToPads();
}

//==============================================================================
juce::PopupMenu KivSliceOverlayView::createMenu() const
{
    return KivSliceMenu::build();
}

void KivSliceOverlayView::onMenuResult (int result)
{
    // A dismissed menu decodes to none and opens no undo transaction.
    const auto choice = KivSliceMenu::decode (result);
    if (choice.kind == KivSliceMenu::Choice::Kind::none)
        return;

    params.undoManager.beginNewTransaction();

    if (choice.kind == KivSliceMenu::Choice::Kind::deleteSlice)
    {
        // The slice index is the index of its starting point, so deleting slice i removes point i.
        slicer.removePoint (menuSlice);
        repaint();
        return;
    }

    juce::String path;
    {
        const juce::ScopedLock lock (sampler.getLock());
        // The path is read under the lock and handed on, so the slicer applies the sample this
        // view currently shows.
        path = slicer.shownMapping().path;
    }

    applySliceToPad (menuSlice, choice.pad, path);
}

//==============================================================================
void KivSliceOverlayView::drawSlices (juce::Graphics& g, const juce::Array<float>& positions, bool markers)
{
    const int h = getHeight();
    const auto columns = pointColumns (positions);
    const int n = columns.size();
    // Once per paint, not once per point: the hovered slice is the same for every point.
    const int hovered = markers ? -1 : sliceIndexAt (mouseX);

    for (int i = 0; i < n; ++i)
    {
        const int x = columns[i];

        if (i == hovered)
        {
            // The hover band of the last point runs to the end of the sample, not to the truncate
            // end.
            const int next = i + 1 < n ? columns[i + 1] : window.sampleToX (slicer.shownMapping().length.load());
            g.setColour (juce::Colour (0x33bbbbbb));
            g.fillRect (x, 0, next - x, h);
        }

        g.setColour (juce::Colour (markers ? 0xff8888ff : 0xffff5500));
        // Each point is a two-pixel coloured line with a dark pixel on its right.
        g.fillRect (x, 0, 1, h);
        g.fillRect (x - 1, 0, 1, h);
        g.setColour (juce::Colour (0xff212121));
        g.fillRect (x + 1, 0, 1, h);
    }
}

void KivSliceOverlayView::paint (juce::Graphics& g)
{
    // The lock is held for the whole paint, so the list, the length and the truncate start stay
    // consistent while drawing.
    const juce::ScopedLock lock (sampler.getLock());
    if (slicer.isBusy())
        return;

    const int h = getHeight();

    if (addMode || KivModifierKeys::isCtrlDown())
    {
        g.setColour (juce::Colour (0xff005f73));
        g.fillRect (mouseX, 0, 1, h);
        g.setColour (juce::Colour (0xff212121));
        g.fillRect (mouseX + 1, 0, 1, h);
    }

    drawSlices (g, slicer.shownMapping().slicePoints, false);
    drawSlices (g, detectionMarkers, true);

    if (detectionCurve.empty())
        return;

    const int first = slicer.truncateStartSample();
    g.setColour (juce::Colour (0x1aee9b00));
    for (int x = 0; x < getWidth(); ++x)
    {
        // Unsigned arithmetic: a column left of the truncate start gives a huge index that fails
        // the size test below, so that column is skipped.
        const auto index = (size_t) window.xToSample (x) - (size_t) first;
        if (index < detectionCurve.size())
            g.fillRect (juce::Rectangle<float> ((float) x, 0.0f, 1.0f, juce::jmin ((float) h, detectionCurve[index] * (float) h)));
    }
}
