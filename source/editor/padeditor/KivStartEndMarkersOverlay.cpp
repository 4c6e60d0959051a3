/*
 * Overlays the waveform view with the start, end, loop-start and loop-end markers of one (pad,
 * mapping), each kept as a normalised position in the mapping and, unless noParameterMode is set,
 * mirrored to its host parameter. Mouse presses pick one marker and drags move it, either relative
 * to the press position or snapped to a zero crossing while CTRL is held. The four text fields
 * write typed sample numbers into the same fields. Parameter changes from any thread only trigger
 * an async update, which repaints and rewrites the fields on the message thread. Reads and writes
 * of the mapping happen under the sampler lock, and every action does nothing while the sampler is
 * loading, the mapping is empty or the view has no window.
 */
#include "editor/padeditor/KivStartEndMarkersOverlay.h"

#include "editor/padeditor/KivSamplePosition.h"
#include "editor/padeditor/KivWaveformOverviewComponent.h"
#include "editor/shell/KivFonts.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

#include <cmath>

namespace
{
    using namespace KivConstants;

    // Half-width in pixels of the zone around a marker line that grabs it, so the line zone is 24
    // px wide over the full height.
    constexpr int lineZone = 12;
    constexpr int flagWidth = 32, flagHeight = 20;
    // Samples searched on each side of the pointer for a zero crossing.
    constexpr int searchSpan = 1000;

    // Flag rows from the bottom: start and end share the lowest, the loop flags sit above.
    int flagTop (KivStartEndMarkersOverlay::Marker marker, int h)
    {
        // Rows are 22 px apart and flags 20 px tall, leaving a 2 px gap between stacked flags.
        switch (marker)
        {
            case KivStartEndMarkersOverlay::loopStartMarker: return h - 44;
            case KivStartEndMarkersOverlay::loopEndMarker:   return h - 66;
            default:                                          return h - 22;
        }
    }

    // Start-type markers carry their flag to the right of the line, end-type markers to the left.
    bool opensRight (KivStartEndMarkersOverlay::Marker marker)
    {
        return marker == KivStartEndMarkersOverlay::startMarker || marker == KivStartEndMarkersOverlay::loopStartMarker;
    }

    // Out-of-range reads give 0, and a product with 0 is never negative, so the array edges never
    // count as a sign change.
    float valueAt (const juce::Array<float>& data, int index)
    {
        return juce::isPositiveAndBelow (index, data.size()) ? data.getUnchecked (index) : 0.0f;
    }
}

KivStartEndMarkersOverlay::KivStartEndMarkersOverlay (IKivSampler& s, Params& p, KivWaveformOverviewComponent& o)
    : sampler (s), overview (o), params (p)
{
    static const char* const labelTexts[] = { "START", "END", "L-START", "L-END" };

    for (int i = 0; i < numMarkers; ++i)
    {
        auto& editor = editors[i];
        // Digits only, at most ten, so the text always parses as a non-negative integer.
        editor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (10, "0123456789"), true);
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x10ffffff));
        editor.setColour (juce::TextEditor::textColourId, juce::Colour (0x99ffffff));
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        editor.setJustification (juce::Justification::centredRight);
        editor.addListener (this);
        addAndMakeVisible (editor);

        auto& label = labels[i];
        label.setText (labelTexts[i], juce::dontSendNotification);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.setJustificationType (juce::Justification::centredRight);
        addAndMakeVisible (label);
    }
}

KivStartEndMarkersOverlay::~KivStartEndMarkersOverlay()
{
    // Cancelling first means no posted update runs on a half-destroyed component.
    cancelPendingUpdate();
    removeParameterListeners();
}

KivMapping& KivStartEndMarkersOverlay::getMapping() const
{
    return sampler.getMapping (pad, mapping);
}

bool KivStartEndMarkersOverlay::isActive() const
{
    // The single gate for every drawing and mouse action; callers hold the sampler lock.
    return ! sampler.isLoading() && getMapping().length.load() > 0 && overview.hasWindow();
}

std::atomic<float>& KivStartEndMarkersOverlay::fieldOf (KivMapping& m, Marker marker) const
{
    switch (marker)
    {
        case endMarker:       return m.end;
        case loopStartMarker: return m.loopstart;
        case loopEndMarker:   return m.loopend;
        default:              return m.start;
    }
}

const juce::String& KivStartEndMarkersOverlay::stemOf (Marker marker) const
{
    switch (marker)
    {
        case endMarker:       return MappingStem::end;
        case loopStartMarker: return MappingStem::loopStart;
        case loopEndMarker:   return MappingStem::loopEnd;
        default:              return MappingStem::start;
    }
}

int KivStartEndMarkersOverlay::markerX (Marker marker) const
{
    auto& m = getMapping();
    // Converts the stored normalised position into a sample index of the current length, then into
    // a view x.
    return overview.sampleToX (KivSamplePosition::of (fieldOf (m, marker).load(), m.length.load()));
}

//==============================================================================
void KivStartEndMarkersOverlay::showMapping (int newPad, int newMapping)
{
    // Listeners are removed under the old ids before pad and mapping change, because the ids are
    // built from them.
    removeParameterListeners();
    pad = newPad;
    mapping = newMapping;
    addParameterListeners();
    repaint();
    updateTextEditors();
}

void KivStartEndMarkersOverlay::addParameterListeners()
{
    if (noParameterMode)
        return;

    for (int i = 0; i < numMarkers; ++i)
        params.addParameterListener (makeMappingParameterId (stemOf ((Marker) i), pad, mapping), this);
}

void KivStartEndMarkersOverlay::removeParameterListeners()
{
    if (noParameterMode)
        return;

    for (int i = 0; i < numMarkers; ++i)
        params.removeParameterListener (makeMappingParameterId (stemOf ((Marker) i), pad, mapping), this);
}

void KivStartEndMarkersOverlay::parameterChanged (const juce::String&, float)
{
    // May be called off the message thread, so only an update is posted; handleAsyncUpdate does
    // the repaint and field refresh.
    triggerAsyncUpdate();
}

void KivStartEndMarkersOverlay::handleAsyncUpdate()
{
    repaint();
    updateTextEditors();
}

void KivStartEndMarkersOverlay::updateTextEditors()
{
    auto& m = getMapping();
    const auto length = m.length.load();

    for (int i = 0; i < numMarkers; ++i)
        editors[i].setText (juce::String (KivSamplePosition::of (fieldOf (m, (Marker) i).load(), length)), false);
}

//==============================================================================
void KivStartEndMarkersOverlay::setMarker (Marker marker, int index)
{
    auto& m = getMapping();
    // The sample index is normalised against the current length and stored into the mapping before
    // the parameter is told, so drawing reflects it at once even in noParameterMode.
    const auto value = KivSamplePosition::normalisedOf (index, m.length.load());
    fieldOf (m, marker).store (value);

    if (! noParameterMode)
        if (auto* parameter = params.getParameter (makeMappingParameterId (stemOf (marker), pad, mapping)))
            parameter->setValueNotifyingHost (value);
}

void KivStartEndMarkersOverlay::textEditorTextChanged (juce::TextEditor& editor)
{
    const juce::ScopedLock lock (sampler.getLock());

    if (sampler.isLoading() || getMapping().length.load() <= 0)
        return;

    for (int i = 0; i < numMarkers; ++i)
    {
        if (&editors[i] != &editor)
            continue;

        // Ten digits can exceed int: the value is limited to the sample before it is used.
        const auto typed = editor.getText().getLargeIntValue();
        const auto length = getMapping().length.load();
        // The typed value is clamped to 0 … length − 1; for example 99999 on a 48000-frame mapping
        // sets the marker to sample 47999.
        setMarker ((Marker) i, (int) juce::jlimit ((juce::int64) 0, (juce::int64) juce::jmax (0, length - 1), typed));
    }
}

void KivStartEndMarkersOverlay::textEditorReturnKeyPressed (juce::TextEditor&)
{
    giveAwayEditorFocus();
}

void KivStartEndMarkersOverlay::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    giveAwayEditorFocus();
}

void KivStartEndMarkersOverlay::giveAwayEditorFocus()
{
    for (auto& editor : editors)
        if (editor.hasKeyboardFocus (true))
            editor.giveAwayKeyboardFocus();
}

//==============================================================================
bool KivStartEndMarkersOverlay::isInGrabZone (Marker marker, int mx, int my) const
{
    const auto h = getHeight();
    const auto x = markerX (marker);
    const auto top = flagTop (marker, h);

    // Anywhere within 12 px of the line counts at any height; the flag test below only extends the
    // zone sideways.
    if (h >= 1 && mx >= x - lineZone && mx < x + lineZone)
        return true;

    const auto inFlagRow = my >= top && my < top + flagHeight;

    // A right-opening flag covers x+1 … x+32 and a left-opening one x−32 … x−1, within the 20 px
    // row.
    if (opensRight (marker))
        return inFlagRow && mx > x && mx < x + flagWidth + 1;

    return inFlagRow && mx >= x - flagWidth && mx < x;
}

bool KivStartEndMarkersOverlay::hitTest (int x, int y)
{
    const juce::ScopedLock lock (sampler.getLock());

    if (! isActive())
        return false;

    // The fields only take clicks when parameters are in use; all other points outside a grab zone
    // return false, so the view below receives them.
    if (! noParameterMode)
        for (auto& editor : editors)
            if (editor.getBounds().contains (x, y))
                return true;

    const auto looping = getMapping().loopenabled.load() > 0.5f;

    // Loop markers are hit only while looping is enabled, since they are not drawn otherwise.
    for (int i = 0; i < numMarkers; ++i)
        if ((looping || i < loopStartMarker) && isInGrabZone ((Marker) i, x, y))
            return true;

    return false;
}

void KivStartEndMarkersOverlay::mouseMove (const juce::MouseEvent& e)
{
    const juce::ScopedLock lock (sampler.getLock());
    auto cursor = juce::MouseCursor::NormalCursor;

    if (isActive())
    {
        const auto looping = getMapping().loopenabled.load() > 0.5f;

        for (int i = 0; i < numMarkers; ++i)
            if ((looping || i < loopStartMarker) && isInGrabZone ((Marker) i, e.x, e.y))
                cursor = juce::MouseCursor::LeftRightResizeCursor;
    }

    setMouseCursor (cursor);
}

void KivStartEndMarkersOverlay::mouseDown (const juce::MouseEvent& e)
{
    giveAwayEditorFocus();
    // Reset so the view below does not carry over horizontal drag state from an earlier gesture.
    overview.lastHorizontalDrag = 0;

    const juce::ScopedLock lock (sampler.getLock());

    if (! isActive())
        return;

    auto& m = getMapping();

    for (int i = 0; i < numMarkers; ++i)
    {
        // Drags move relative to these press values, so grabbing a flag away from its line does
        // not make the marker jump to the pointer.
        pressValues[i] = fieldOf (m, (Marker) i).load();
        grabbed[i] = false;
    }

    // Loop markers first: a press in both a loop zone and a start/end zone takes the loop marker.
    const auto looping = m.loopenabled.load() > 0.5f;
    const Marker order[] = { loopStartMarker, loopEndMarker, startMarker, endMarker };

    for (auto marker : order)
    {
        if ((looping || marker < loopStartMarker) && isInGrabZone (marker, e.x, e.y))
        {
            grabbed[marker] = true;
            break;
        }
    }

    // One undo step per press, covering every change the following drag makes.
    params.undoManager.beginNewTransaction();
}

int KivStartEndMarkersOverlay::findZeroCrossing (const juce::Array<float>& x, int length, int t, bool startType)
{
    int forward = -1, backward = -1;

    // Checks each pair (t+k, t+k+1) up to 999 samples ahead, stopping before the last frame.
    for (int k = 0; k < searchSpan && t + k < length - 1; ++k)
    {
        if (valueAt (x, t + k) * valueAt (x, t + k + 1) < 0.0f)
        {
            // A start-type marker takes the sample after the crossing, an end-type marker the one
            // before it.
            forward = startType ? t + k + 1 : t + k;
            break;
        }
    }

    // Walks back from t itself down to t−999, or sample 0, testing the pair (j, j+1).
    for (int j = t; j >= juce::jmax (0, t - (searchSpan - 1)); --j)
    {
        if (valueAt (x, j) * valueAt (x, j + 1) < 0.0f)
        {
            backward = startType ? j + 1 : j;
            break;
        }
    }

    // No sign change nearby: the marker stays where the pointer puts it (rather than jumping to
    // the first sample of the file).
    if (forward < 0 && backward < 0)
        return t;

    if (forward < 0)
        return backward;

    if (backward < 0)
        return forward;

    // Ties go backward; for example t=100 with crossings found at 104 forward and 99 backward
    // gives 99, being 1 away rather than 4.
    return std::abs (forward - t) < std::abs (backward - t) ? forward : backward;
}

void KivStartEndMarkersOverlay::mouseDrag (const juce::MouseEvent& e)
{
    const juce::ScopedLock lock (sampler.getLock());

    if (! isActive())
        return;

    auto& m = getMapping();
    const auto length = m.length.load();
    const auto t = overview.xToSample (e.x);
    snapping = e.mods.isCtrlDown();

    // Only one marker is grabbed per press, so the loop stops at the first grabbed one.
    const Marker order[] = { loopEndMarker, loopStartMarker, endMarker, startMarker };

    for (auto marker : order)
    {
        if (! grabbed[marker])
            continue;

        int index = 0;

        if (snapping)
        {
            const auto* sample = m.loadedSample.load();

            if (sample == nullptr)
                return;

            // The right channel is searched when output mode is 2 and the sample has one,
            // otherwise the left.
            const auto& channel = (m.outputmode.load() == 2 && ! sample->right.isEmpty()) ? sample->right : sample->left;
            const auto startType = marker == startMarker || marker == loopStartMarker;
            // The snapped index comes from the absolute pointer sample t and is not clamped to the
            // truncated range.
            snappedSample = findZeroCrossing (channel, length, t, startType);
            index = snappedSample;
        }
        else
        {
            const auto dx = (int) std::nearbyint (e.position.x - e.mouseDownPosition.x);
            const auto window = overview.getVisibleEnd() - overview.getVisibleStart();
            // Pixels become samples by the visible window per pixel; for example a 44100-sample
            // window on 882 px with dx = −10 gives k = 500, so a press index of 2000 moves to
            // 1500.
            const auto k = (int) (std::abs (dx) * (double) window / juce::jmax (1, getWidth()));
            const auto pressIndex = KivSamplePosition::of (pressValues[marker], length);
            index = (int) overview.clampToTruncatedRange (pressIndex + (dx < 0 ? -k : k));
        }

        setMarker (marker, index);
        break;
    }

    // Set on every drag while active, even when no marker is grabbed.
    overview.markersChanged = true;
    repaint();
}

void KivStartEndMarkersOverlay::mouseUp (const juce::MouseEvent&)
{
    for (auto& g : grabbed)
        g = false;
}

void KivStartEndMarkersOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Wheel events are forwarded only where the overlay would take the click; elsewhere they reach
    // the view below directly.
    if (wheelTarget != nullptr && hitTest (e.x, e.y))
        wheelTarget->mouseWheelMove (e.getEventRelativeTo (wheelTarget), wheel);
}

//==============================================================================
void KivStartEndMarkersOverlay::drawMarker (juce::Graphics& g, Marker marker, int x)
{
    const auto h = (float) getHeight();
    const auto colour = juce::Colour (marker < loopStartMarker ? startEndColour : loopColour);
    const auto right = opensRight (marker);

    g.setColour (colour);

    // The 3 px line lies on the flag side of x (x … x+2 or x−2 … x), with a dark 1 px edge on the
    // other side.
    for (int i = 0; i < 3; ++i)
        g.fillRect ((float) (right ? x + i : x - 2 + i), 0.0f, 1.0f, h);

    g.setColour (juce::Colour (0xff212121));
    g.fillRect ((float) (right ? x - 1 : x + 1), 0.0f, 1.0f, h);

    // The 32 px flag starts 4 px right of the line, or ends 3 px left of it (x−35 … x−3).
    const juce::Rectangle<int> flag (right ? x + 4 : x - 35, flagTop (marker, getHeight()), flagWidth, flagHeight);
    static const char* const texts[] = { "S", "E", "LS", "LE" };
    g.setColour (colour);
    g.fillRect (flag);
    g.setColour (juce::Colour (0xffaaaaaa));
    g.setFont (makeFont (20.0f, 0, "RobotoBlack"));
    g.drawText (texts[marker], flag, juce::Justification::centred, false);
}

void KivStartEndMarkersOverlay::paint (juce::Graphics& g)
{
    if (! isShowing())
        return;

    const juce::ScopedLock lock (sampler.getLock());

    if (! isActive())
        return;

    auto& m = getMapping();
    drawMarker (g, startMarker, markerX (startMarker));
    drawMarker (g, endMarker, markerX (endMarker));

    if (m.loopenabled.load() > 0.5f)
    {
        drawMarker (g, loopStartMarker, markerX (loopStartMarker));
        drawMarker (g, loopEndMarker, markerX (loopEndMarker));
    }

    const auto delay = m.delay.load();

    if (delay < 0.0f)
    {
        g.setColour (juce::Colour (0xffcccccc));
        // The line sits at sampleRate × delay² samples; for example a delay of −0.1 at 48000 Hz
        // puts it at sample 480.
        const auto x = overview.sampleToX ((int) (m.sampleRate.load() * delay * delay));
        g.fillRect ((float) x, 0.0f, 1.0f, (float) getHeight());
    }
}

void KivStartEndMarkersOverlay::resized()
{
    const auto w = getWidth();

    for (int i = 0; i < numMarkers; ++i)
    {
        // Four label/field pairs, 136 px apart and anchored to the right edge, each field directly
        // right of its 68 px label; the last field ends 10 px from the edge.
        labels[i].setBounds (w - 554 + i * 136, 20, 68, 23);
        editors[i].setBounds (w - 486 + i * 136, 19, 68, 23);
    }
}
