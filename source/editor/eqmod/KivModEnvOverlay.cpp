/*
 * Edits the mapping's modulation envelope directly over the waveform view, and plays the pad on
 * clicks over empty space. Envelope times 0..1 span the mapping's truncation range, which
 * sampleBounds turns into sample indices and the window turns into pixels; values 0..1 span the
 * height less 10 px at each edge. A SplinePointView wraps each envelope point and is rebuilt from
 * the list after every change, because the views hold pointers into it. Every edit sorts and
 * publishes the envelope. The mapping and envelope are looked up from padIndex and mappingIndex on
 * each use.
 */
#include "editor/eqmod/KivModEnvOverlay.h"

#include "editor/eqmod/IKivWaveformWindow.h"
#include "engine/voice/KivEnvelopeEvaluation.h"
#include "interfaces/IKivSampler.h"
#include "model/KivEnvelope.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "processor/KivMidiKeyboardState.h"

#include <cmath>

namespace
{
    // A new point's handles start this far from it in time on each side.
    constexpr float handleOffset = 0.1f;

    float clamp01 (float value) noexcept { return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f; }

    // Rounds a 0..1 position to a sample index: for length 1001, 0.5 gives 500 and 1 gives 1000,
    // the last index.
    int boundSample (int length, float position) noexcept
    {
        return juce::jmin (length - 1, (int) std::floor ((float) (length - 1) * clamp01 (position) + 0.5f));
    }
}

KivModEnvOverlay::KivModEnvOverlay (IKivSampler& s, Params&, IKivWaveformWindow& w) : sampler (s), window (&w)
{
    addButton = std::make_unique<KivTextButton> ("ADD POINT", false);
    addButton->setAlpha (0.8f);
    // ADD POINT is a toggle whose state becomes addMode for the next click.
    addButton->onClick = [this] { addMode = addButton->getToggleState(); };
    addAndMakeVisible (*addButton);

    clearButton = std::make_unique<KivTextButton> ("CLEAR", true);
    clearButton->setAlpha (0.8f);
    clearButton->onClick = [this]
    {
        // Momentary: act on the press only.
        if (! clearButton->getToggleState())
            return;
        envelope().reset();
        rebuildPointViews();
    };
    addAndMakeVisible (*clearButton);

    // Sampler actions rebuild the views; the listener is removed first in the destructor.
    sampler.addActionListener (this);
}

KivModEnvOverlay::~KivModEnvOverlay()
{
    sampler.removeActionListener (this);
    views.clear();
    clearButton.reset();
    addButton.reset();
}

// Looked up anew on each call, so a pad or mapping switch takes effect with no further step.
KivMapping& KivModEnvOverlay::mapping() const { return sampler.getMapping (padIndex, mappingIndex); }
KivEnvelope& KivModEnvOverlay::envelope() const { return mapping().envelope; }

int KivModEnvOverlay::padNote() const { return sampler.getPad (padIndex).midikey.load(); }

void KivModEnvOverlay::setPadAndMapping (int pad, int newMapping)
{
    padIndex = pad;
    mappingIndex = newMapping;
    rebuildPointViews();
}

void KivModEnvOverlay::rebuildPointViews()
{
    // The old views go first, as they may point at points that no longer exist.
    views.clear();

    auto& env = envelope();
    // Held while reading, so the list does not change while its point pointers are copied.
    const juce::ScopedLock lock (env.getLock());
    for (int i = 0; i < env.getNumPoints(); ++i)
        if (auto* point = env.getPoint (i))
            views.add (new SplinePointView (*point, *this));

    repaint();
}

void KivModEnvOverlay::actionListenerCallback (const juce::String&)
{
    // A preset, pad or sample load may have replaced the points.
    rebuildPointViews();
}

//==============================================================================
bool KivModEnvOverlay::sampleBounds (int& ts, int& te) const
{
    const auto& m = mapping();
    const auto length = m.length.load();
    // With 0 or 1 samples there is no range to map onto.
    if (length <= 1)
        return false;

    ts = boundSample (length, m.truncatestart.load());
    te = boundSample (length, m.truncateend.load());
    return true;
}

float KivModEnvOverlay::valueToY (float value) const
{
    const auto h = (float) getHeight();
    // Value 1 lands at y 10 and value 0 at h - 10, the two guide lines.
    return (h - 10.0f) + (20.0f - h) * value;
}

float KivModEnvOverlay::yToValue (float y) const
{
    const auto h = (float) getHeight();
    // A view this short has no value range, so it yields 0.
    if (h <= 20.0f)
        return 0.0f;
    // A height of 220 and y 110 give 100 / 200 = 0.5.
    return clamp01 ((h - 10.0f - y) / (h - 20.0f));
}

int KivModEnvOverlay::timeToX (float time) const
{
    int ts = 0, te = 0;
    if (! sampleBounds (ts, te))
        return 0;
    // Times are clamped, so a point off the axis is drawn at its end.
    return window->sampleToX ((int) ((float) ts + (float) (te - ts) * clamp01 (time)));
}

int KivModEnvOverlay::xToTime (float x) const
{
    return window->xToSample ((int) x);
}

float KivModEnvOverlay::timeAt (float x) const
{
    // A truncation to a single sample has no time axis: everything lies at its start.
    int ts = 0, te = 0;
    if (! sampleBounds (ts, te) || te <= ts)
        return 0.0f;
    // Not clamped, so an x left of the truncation start gives a negative time. With ts 100, te 300
    // and sample 200 the result is 0.5.
    return (float) (xToTime (x) - ts) / (float) (te - ts);
}

juce::Point<float> KivModEnvOverlay::toScreen (float time, float value) const
{
    // Damaged points (outside 0..1, NaN) are drawn at the nearest edge.
    return { (float) timeToX (time), valueToY (clamp01 (value)) };
}

//==============================================================================
bool KivModEnvOverlay::addPointAt (const juce::MouseEvent& e)
{
    int ts = 0, te = 0;
    if (! sampleBounds (ts, te))
        return false;

    const auto v = yToValue (e.position.y);
    const auto t = timeAt (e.position.x);

    auto& env = envelope();
    // Only the new point ends up selected.
    env.clearSelection();

    SplinePoint point;
    point.x = t;
    point.y = v;
    // The handles lie flat at the point's value, 0.1 before and after it.
    point.leftHandleX = t - handleOffset;
    point.leftHandleY = v;
    point.rightHandleX = t + handleOffset;
    point.rightHandleY = v;
    point.setPosition (t, v);
    point.isSelected = true;

    // The published copy has 200 places: at the limit the addition is refused.
    auto* added = env.addPoint (point);
    if (added != nullptr)
    {
        // Sorted so the points stay in time order before the envelope is published.
        env.sortPoints();
        env.publish();
    }

    // Rebuilt even when the addition is refused, since the selection was cleared above.
    rebuildPointViews();
    return added != nullptr;
}

bool KivModEnvOverlay::removePointAt (const juce::MouseEvent& e)
{
    auto& env = envelope();
    env.clearSelection();

    for (auto* view : views)
        view->select (e.position.x, e.position.y);

    SplinePoint* marked = nullptr;
    {
        const juce::ScopedLock lock (env.getLock());
        // The first selected point in list order is the one removed.
        for (int i = 0; i < env.getNumPoints() && marked == nullptr; ++i)
            if (auto* point = env.getPoint (i); point != nullptr && point->isSelected)
                marked = point;
    }

    // The start and end points are never removed; both callers then add a point instead.
    if (marked == nullptr || marked->isStartPoint || marked->isEndPoint)
    {
        rebuildPointViews();
        return false;
    }

    // The views point at the list's points: drop them before the point leaves the list.
    views.clear();
    env.removePoint (marked);
    env.sortPoints();
    env.publish();
    rebuildPointViews();
    return true;
}

//==============================================================================
bool KivModEnvOverlay::hitTest (int, int y)
{
    // Hovering within 6 px of the top or bottom edge drops the selection as a side effect.
    if (y < 6 || y > getHeight() - 6)
        envelope().clearSelection();

    // The overlay lies exactly over the waveform view and takes the mouse everywhere on it.
    return true;
}

void KivModEnvOverlay::mouseMove (const juce::MouseEvent& e)
{
    if (addMode)
    {
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
        return;
    }

    bool over = false;
    for (auto* view : views)
        over = view->hitTest (e.position.x, e.position.y) || over;

    setMouseCursor (over ? juce::MouseCursor::UpDownLeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void KivModEnvOverlay::mouseDown (const juce::MouseEvent& e)
{
    // A new press forgets any earlier horizontal drag of the view.
    window->clearHorizontalDragOffset();
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // A right-click removes the point under the mouse, or adds one where there is none.
    if (e.mods.isRightButtonDown())
    {
        if (! removePointAt (e))
            addPointAt (e);
        return;
    }

    if (addMode)
    {
        addPointAt (e);
        // One point per ADD POINT press: the button and the mode both turn off after it.
        addButton->setToggleState (false, juce::sendNotification);
        addMode = false;
        return;
    }

    draggingPoint = false;
    envelope().clearSelection();

    for (auto* view : views)
    {
        // Stops at the first view hit, and that point is then dragged.
        if (view->select (e.position.x, e.position.y))
        {
            draggingPoint = true;
            break;
        }
    }

    if (! draggingPoint)
    {
        // A click on empty space plays the pad, louder towards the top. Never velocity 0,
        // which MIDI reads as a note-off.
        const auto velocity = juce::jlimit (1.0f / 127.0f, 1.0f, 1.0f - e.position.y / (float) juce::jmax (1, getHeight()));
        sampler.getKeyboardState().noteOn (padNote(), velocity);
    }

    // Rebuilt so the views show the new selection.
    rebuildPointViews();
}

void KivModEnvOverlay::mouseDrag (const juce::MouseEvent& e)
{
    auto v = yToValue (e.position.y);
    // Values between 0.45 and 0.55 snap to the middle line.
    if (v > 0.45f && v < 0.55f)
        v = 0.5f; // the middle line snaps

    int ts = 0, te = 0;
    const bool hasSample = sampleBounds (ts, te);
    const auto t = timeAt (e.position.x);
    const auto tc = clamp01 (t);
    const auto vc = clamp01 (v);

    bool anySelected = false;

    if (hasSample)
    {
        for (auto* view : views)
        {
            auto& p = *view->point;

            if (p.isLeftHandleSelected)
            {
                // A left handle stays at or before its point in time, and a right handle at or
                // after it.
                p.leftHandleX = juce::jmin (tc, p.x.load());
                p.leftHandleY = vc;
            }
            else if (p.isRightHandleSelected)
            {
                p.rightHandleX = juce::jmax (tc, p.x.load());
                p.rightHandleY = vc;
            }
            else if (p.isSelected)
            {
                // The point itself gets the raw time and value, not the clamped copies.
                p.setPosition (t, v);
            }

            anySelected = anySelected || p.isSelected;
        }

        auto& env = envelope();
        // Sorting keeps time order once a point is dragged past another.
        if (env.getNumPoints() > 1)
            env.sortPoints();
        env.publish();
    }

    // With no point selected, the drag scrolls the waveform view instead.
    if (! anySelected)
        window->dragVisibleRange (e, *this);

    repaint();
}

void KivModEnvOverlay::mouseUp (const juce::MouseEvent&)
{
    window->clearVerticalDragOffset();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // The views are rebuilt after the drag so they match the sorted list.
    rebuildPointViews();

    // Ends the note that the press started over empty space.
    if (! draggingPoint)
        sampler.getKeyboardState().noteOff (padNote(), 1.0f);
}

void KivModEnvOverlay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! removePointAt (e))
        addPointAt (e);
}

void KivModEnvOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const juce::ScopedLock lock (sampler.getLock());

    const auto length = mapping().length.load();
    if (sampler.isLoading() || length <= 0)
        return;

    const auto c = (double) window->xToSample ((int) e.position.x);
    const auto factor = wheel.deltaY > 0.0f ? 0.9 : 1.1;
    // Zooms around the sample under the pointer, in by 0.9 for upward wheel motion: view 0..1000
    // with the pointer at 500 becomes 50..950.
    auto start = (int) (c - factor * (c - window->getVisibleStart()));
    auto end = (int) (c + factor * (window->getVisibleEnd() - c));

    // A range past either end is shifted back by the overshoot, keeping its width.
    if (start < 0)
        end -= start;
    if (end > length)
        start -= end - length;

    window->setVisibleRange (start, end);
    window->updateVisibleRange();
}

//==============================================================================
void KivModEnvOverlay::resized()
{
    addButton->setBounds (getWidth() - 200, 12, 100, 26);
    clearButton->setBounds (addButton->getRight() + 12, 12, 80, 26);
}

void KivModEnvOverlay::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setColour (juce::Colour (0x80bbbbbb));
    // Guide lines at the y of values 1 and 0.
    g.fillRect (0, 10, w, 1);
    g.fillRect (0, h - 10, w, 1);

    const juce::ScopedLock lock (sampler.getLock());

    int ts = 0, te = 0;
    if (sampler.isLoading() || w <= 0 || ! sampleBounds (ts, te))
        return;

    const auto& env = envelope();
    const auto visibleStart = (double) window->getVisibleStart();
    // Samples per column across the visible range.
    const auto perPixel = std::abs ((double) window->getVisibleEnd() - 1.0 - visibleStart) / (double) w;
    // At least 1, so a one-sample truncation never divides by zero.
    const auto span = (double) juce::jmax (1, te - ts);

    juce::Path curve;
    for (int i = 0; i < w; ++i)
    {
        // Each column's sample becomes envelope time: visible 0..1001 over 500 columns gives 2
        // samples per column, and with ts 0 and te 1000, column 250 reads time 0.5.
        const auto t = (float) ((visibleStart + i * perPixel - ts) / span);
        const auto y = valueToY (clamp01 (evaluateEnvelope (env, t)));
        if (i == 0)
            curve.startNewSubPath (0.0f, y);
        else
            curve.lineTo ((float) i, y);
    }

    g.setColour (juce::Colour (0xb2bbbbbb));
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // After stroking, the same path is closed along the bottom edge for the tint.
    curve.lineTo ((float) w, (float) h);
    curve.lineTo (0.0f, (float) h);
    curve.closeSubPath();
    g.setColour (juce::Colour (0x1aae2012));
    g.fillPath (curve);

    // The x of time 1, the truncation end, used as the right limit for point circles.
    const auto endX = (float) timeToX (1.0f);

    for (auto* view : views)
    {
        const auto& p = *view->point;
        auto centre = toScreen (p.x, p.y);
        const bool selected = p.isSelected;
        juce::Colour fill (0xff555454);

        if (selected)
        {
            juce::Path links;
            // The start point draws no left handle and the end point no right one.
            if (! p.isStartPoint)
            {
                links.startNewSubPath (toScreen (p.leftHandleX, p.leftHandleY));
                links.lineTo (centre);
            }
            if (! p.isEndPoint)
            {
                links.startNewSubPath (toScreen (p.rightHandleX, p.rightHandleY));
                links.lineTo (centre);
            }
            g.setColour (juce::Colour (0x55ffffff));
            g.strokePath (links, juce::PathStrokeType (1.0f));
            fill = juce::Colour (0xaa6affcd);
        }

        const auto half = (float) view->size * 0.5f;
        // A circle past the left edge or the end x is pushed in by half its size.
        if (centre.x - half < 0.0f)
            centre.x += half;
        if (centre.x + half > endX)
            centre.x -= half;

        const auto circle = juce::Rectangle<float> ((float) view->size, (float) view->size).withCentre (centre);
        g.setColour (fill);
        g.fillEllipse (circle);
        g.setColour (juce::Colour (0xffbb3e03));
        g.drawEllipse (circle, 2.0f);

        if (selected)
        {
            const auto handle = [&] (float hx, float hy, bool handleSelected)
            {
                g.setColour (juce::Colour (handleSelected ? 0xaa6affcd : 0xffffcd6a));
                g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (toScreen (hx, hy)));
            };
            if (! p.isStartPoint)
                handle (p.leftHandleX, p.leftHandleY, p.isLeftHandleSelected);
            if (! p.isEndPoint)
                handle (p.rightHandleX, p.rightHandleY, p.isRightHandleSelected);
        }
    }
}
