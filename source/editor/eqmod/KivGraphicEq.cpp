/*
 * Draws and edits a set of EQ bands on a frequency/gain graph. Each band that is on gets a
 * response curve and a round handle, and per-mode sum curves add up the enabled bands' responses
 * column by column. Mouse gestures select, drag, create, remove and reshape bands through bandAt.
 * Changes are grouped in KivEqEditSequence edits so a voice sees them whole. A single popup shows
 * and edits the selected band, and a 30 ms timer runs step, which repaints when a band that is on
 * has changed.
 */
#include "editor/eqmod/KivGraphicEq.h"

#include "engine/dsp/KivFastMath.h"
#include "model/KivConstants.h"

#include <cmath>

namespace
{
// Side of a handle's hit box in pixels; paintHandles draws within the same square, 20 pixels
// around the centre.
constexpr float handleSize = 40.0f;
constexpr float curveSampleRate = 100000.0f;
constexpr int timerIntervalMs = 30;

// mouseDrag always sets these types to 0 dB gain.
bool typeHasNoGain (int type)
{
    return type == KivEqBand::highCut || type == KivEqBand::lowCut || type == KivEqBand::notch || type == KivEqBand::bandPass;
}

juce::Font gridFont (float pointHeight)
{
    return juce::Font (14.0f).withPointHeight (pointHeight);
}

// A value from a damaged kit may be NaN or out of range; drawing and dragging take the nearest
// sane value instead.
float sane (float value, float lowest, float highest, float fallback)
{
    // NaN is tested first because jlimit passes NaN through its comparisons. sane (NaN, 20, 20000,
    // 1000) gives 1000, and sane (50000, 20, 20000, 1000) gives 20000.
    if (std::isnan (value))
        return fallback;

    return juce::jlimit (lowest, highest, value);
}
} // namespace

// The curves and the popup store addresses of bandList elements, so the array must not be resized
// while this graph lives. Index i of curves, dynamicCurves and drawnGainOffsets always matches
// band i.
KivGraphicEq::KivGraphicEq (juce::Array<EqSetting>& bandList, KivEqEditSequence* editSequence)
    : multiSelection (bandList), bands (bandList), edits (editSequence),
      drawnGainOffsets ((size_t) bandList.size(), 0.0f), timer (*this, timerIntervalMs, [this] { step(); })
{
    setOpaque (true);

    popup = std::make_unique<KivGraphicEqSetting> (*this, textSize);
    addChildComponent (*popup);

    for (int i = 0; i < bands.size(); ++i)
    {
        // Colours repeat every numBandColours bands. Each band gets two separate filters over the
        // same band: one for its curve and one for its dynamic curve.
        const juce::Colour colour (bandColours[i % numBandColours]);
        auto& band = bands.getReference (i);
        curves.add (new BandCurve { std::make_unique<BandFilter> (band), &band, colour });
        dynamicCurves.add (new BandCurve { std::make_unique<BandFilter> (band), &band, colour });
        // Editor-side flag only (the voices do not read it): the first paint computes the curve.
        band.changed = true;
    }

    advancedFilters = false;
    popup->advancedControls = advancedFilters;

    for (auto* list : { &curves, &dynamicCurves })
        for (auto* curve : *list)
            curve->filter->setSampleRate (curveSampleRate);

    // The popup is placed at the origin first only to learn its size for the shadow image below.
    placePopup (true);

    // The popup's drop shadow is blurred once here; paint only draws the image.
    shadowImage = juce::Image (juce::Image::ARGB, popup->getWidth() + 2 * (int) shadowMargin,
                               popup->getHeight() + 2 * (int) shadowMargin, true);
    {
        juce::Graphics g (shadowImage);
        juce::Path outline;
        outline.addRoundedRectangle (shadowMargin, shadowMargin, (float) popup->getWidth(), (float) popup->getHeight(), 4.0f);
        juce::DropShadow (juce::Colour (0x33000000), 14, { 4, 4 }).drawForPath (g, outline);
    }

    // The type strip belongs to the popup but is a child of the graph, and placePopup gives it
    // bounds in graph coordinates.
    addChildComponent (*popup->filterTypeSlider);
    // Selects band 0, or else the first band that is on; if no band is on, the popup is hidden.
    selectBand (0);
}

KivGraphicEq::~KivGraphicEq()
{
    // Listening ends with the editor: the band must not stay soloed with nobody to switch it off.
    popup->listenButton->setToggleState (false, juce::sendNotification);
    // The strip is detached here because the popup owns it while the graph is its parent.
    removeChildComponent (popup->filterTypeSlider.get());
}

//==============================================================================
KivEqGeometry KivGraphicEq::geometry() const
{
    return { (float) getWidth(), (float) getHeight(), displayRange() };
}

float KivGraphicEq::displayRange() const
{
    // The display range is stored on band 0 only; an empty list uses the default.
    if (bands.isEmpty())
        return EqSetting::defaultDisplayRange;

    return sane (bands.getReference (0).displayRange, minDecibelRange, maxDecibelRange, EqSetting::defaultDisplayRange);
}

void KivGraphicEq::setDisplayRange (float rangeDb)
{
    if (! bands.isEmpty())
        bandAt (0).setVisibleDecibelRange (juce::jlimit (minDecibelRange, maxDecibelRange, rangeDb));
}

juce::Point<float> KivGraphicEq::bandCentre (int index) const
{
    const auto& band = bands.getReference (index);
    const auto geo = geometry();
    // Handle height uses gain times gainScale, the same product that placePopup and mouseDrag use.
    return { geo.xForFrequency (band.frequency), geo.yForGain (band.gain * band.gainScale) };
}

juce::Rectangle<float> KivGraphicEq::handleBox (int index, float margin) const
{
    const auto centre = bandCentre (index);
    // A negative margin shrinks the box, but never below zero size.
    const float size = juce::jmax (handleSize + 2.0f * margin, 0.0f);
    return { centre.x - handleSize / 2.0f - margin, centre.y - handleSize / 2.0f - margin, size, size };
}

int KivGraphicEq::getBandIndexAt (juce::Point<float> position, float margin, int startIndex) const
{
    const int n = bands.size();

    if (n <= 0)
        return -1;

    for (int k = 0; k < n; ++k)
    {
        // The double modulo keeps the index in 0..n-1 for any startIndex. With n = 8, startIndex 8
        // begins the scan at 0 and startIndex -1 begins it at 7.
        const int i = ((startIndex + k) % n + n) % n;

        if (! isOn (i))
            continue;

        const auto box = handleBox (i, margin);

        // The test is half-open, so the right and bottom edges are outside; bands that are off are
        // never hit.
        if (position.x >= box.getX() && position.y >= box.getY() && position.x < box.getRight() && position.y < box.getBottom())
            return i;
    }

    return -1;
}

//==============================================================================
void KivGraphicEq::pointPopupAt (int index)
{
    // The popup keeps a raw pointer into bands and shares the graph's edit sequence.
    popup->band = &bands.getReference (index);
    popup->edits = edits;
    popup->onButton->setToggleState (bands.getReference (index).on, juce::dontSendNotification);
    popup->refreshFromBand();
}

void KivGraphicEq::selectBand (int index)
{
    multiSelection.clear();
    int target = -1;

    // An off or out-of-range index falls back to the first band that is on. So selectBand (-1)
    // selects that band rather than nothing whenever any band is on.
    if (index >= 0 && index < bands.size() && isOn (index))
        target = index;
    else
        for (int i = 0; i < bands.size() && target < 0; ++i)
            if (isOn (i))
                target = i;

    if (target >= 0)
    {
        selectedBand = target;
        pointPopupAt (target);
        multiSelection.leader = target;
    }
    else
    {
        hidePopup();
        selectedBand = -1;
        multiSelection.leader = -1;
    }

    repaint();
}

void KivGraphicEq::hidePopup()
{
    popup->setVisible (false);
    popup->filterTypeSlider->setVisible (false);
    // Hiding the popup also switches listening off, with notification, so the band does not stay
    // soloed.
    popup->listenButton->setToggleState (false, juce::sendNotification);
}

void KivGraphicEq::showPopup()
{
    if (selectedBand < 0)
    {
        hidePopup();
        return;
    }

    // The popup is placed before it is refreshed, so it follows the band's current handle
    // position.
    placePopup (false);
    popup->refreshFromBand();
    popup->setVisible (true);

    // A value being typed is committed now, before the popup shows another state.
    for (auto* field : { &popup->frequencyEditor, &popup->qEditor, &popup->gainEditor })
        field->giveAwayKeyboardFocus();
}

void KivGraphicEq::placePopup (bool atOrigin)
{
    // u is the text size, and the margin m and popup height ph scale with it: u = 17 gives m = 10
    // and ph = 60.
    const float u = textSize;
    const float m = u * 10.0f / 17.0f;
    const int mi = (int) m;
    const int w = getWidth();
    const int h = getHeight();

    // The popup gets a nominal size first. Its width is then taken from removeButton's right edge
    // plus the margin.
    popup->setBounds (0, 0, 10, 10);
    const int pw = (int) ((float) popup->removeButton->getRight() + m);
    const int ph = (int) (u * 60.0f / 17.0f);

    int ax = 0, ay = 0;

    if (! atOrigin)
    {
        // With no band pointed at, band 0 is used to place the popup.
        const EqSetting& b = popup->band != nullptr ? *popup->band : bands.getReference (0);
        const auto geo = geometry();
        ax = b.frequency > 0.0f ? (int) geo.xForFrequency (b.frequency) : 0;
        ay = (int) geo.yForGain (b.gain * b.gainScale);
    }

    // A handle in the upper half puts the popup 12 pixels above it, otherwise 12 below. With h =
    // 300, ph = 60 and a handle at y = 100, the popup starts at y = 28.
    int y = (float) (ay - 1) < (float) h / 2.0f ? ay - 12 - ph : ay + 12;

    // If the popup sticks out more than m above the top, it flips below the handle: adding ph + 24
    // moves it from 12 above to 12 below.
    if (y < -mi)
        y += ph + 24;

    const int limit = h + mi;

    // If the popup sticks out more than m below the bottom, it flips above the handle. If it still
    // does not fit, it is pinned so its bottom sits m below the bottom edge.
    if (y + ph > limit)
    {
        y -= ph + 24;

        if (y + ph > limit)
            y = limit - ph;
    }

    // The popup is centred on the handle, kept off the left edge, then pulled back in from the
    // right.
    int x = juce::jmax (0, ax - pw / 2);

    if (x + pw > w)
        x = w - pw;

    popup->setBounds (x, y, pw, ph);

    const int q = ph / 4;
    // The strip goes directly below the popup when there is room, otherwise directly above it.
    // With ph = 60 and q = 15, the strip is 30 tall and spans y - 30 to y.
    const int stripY = y + ph + 2 * q < h ? y + ph : y - ph + 2 * q;
    popup->filterTypeSlider->setBounds (x, stripY, juce::jmax (pw, 0), juce::jmax (ph - 2 * q, 0));
}

//==============================================================================
void KivGraphicEq::paramChanged (bool closePopup, bool)
{
    // Nothing happens with no selection. Closing calls selectBand (-1), which can reselect the
    // first band that is on, and then hides the popup.
    if (selectedBand < 0)
        return;

    if (closePopup)
    {
        selectBand (-1);
        hidePopup();
    }

    repaint();
}

// Bands not in use are not drawn, so their flags (set for every band when the graph is built)
// ask for nothing; paint clears `changed` only of the bands it draws.
void KivGraphicEq::step()
{
    for (int i = 0; i < bands.size(); ++i)
    {
        if (! isOn (i))
            continue;

        const auto& band = bands.getReference (i);
        const auto drawn = drawnGainOffsets[(size_t) i];
        // Two NaNs count as equal, so a NaN offset does not cause a repaint on every tick. A
        // changed band, or a dynamic band whose offset moved since paint recorded it, causes one.
        const bool offsetMoved = band.gainOffset != drawn && ! (std::isnan (band.gainOffset) && std::isnan (drawn));

        if (band.changed || (band.dynamicEnabled && offsetMoved))
        {
            // One repaint covers all bands, so the scan stops at the first reason.
            repaint();
            return;
        }
    }
}

//==============================================================================
void KivGraphicEq::mouseMove (const juce::MouseEvent& e)
{
    int found = -1;

    // The first band that is on under the pointer wins, in index order.
    for (int i = 0; i < bands.size() && found < 0; ++i)
        if (isOn (i) && handleBox (i, 0.0f).contains (e.position))
            found = i;

    if (found >= 0)
    {
        setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);

        // Re-pointing is skipped when the popup already shows this band, so moving within a handle
        // does not refresh the popup on every event.
        if (! (popup->band == &bands.getReference (found) && popup->isVisible()))
        {
            pointPopupAt (found);
            showPopup();
        }
    }
    else
    {
        setMouseCursor (juce::MouseCursor());
    }

    if (popup->isVisible())
    {
        const auto mouse = e.getPosition();
        const double d = std::hypot ((double) (popup->getX() + popup->getWidth() / 2 - mouse.x),
                                     (double) (popup->getY() + popup->getHeight() / 2 - mouse.y));

        // The popup hides once the pointer is farther from its centre than 0.7 of its width; for a
        // 200-pixel popup that is 140 pixels.
        if ((int) (0.7 * popup->getWidth()) < (int) d)
            hidePopup();
    }

    hoverX = e.position.x;
    repaint();
}

void KivGraphicEq::mouseExit (const juce::MouseEvent& e)
{
    // The popup stays while the pointer leaves into it (with a 1-pixel margin) or while the type
    // strip is showing. Only when it hides is the read-out cleared too.
    if (! popup->getBounds().expanded (1).contains (e.getPosition()) && ! popup->filterTypeSlider->isVisible())
    {
        hidePopup();
        hoverX = -1.0f;
    }

    setMouseCursor (juce::MouseCursor());
    repaint();
}

void KivGraphicEq::fitRangeToBands()
{
    // The range becomes 6 dB above the largest absolute effective gain among bands that are on. A
    // +12 dB peak gives 18 dB, and no bands gives 6 dB, before setDisplayRange clamps it.
    float largest = 0.0f;

    for (int i = 0; i < bands.size(); ++i)
        if (isOn (i))
            largest = juce::jmax (largest, std::abs (bandAt (i).effectiveGain()));

    setDisplayRange (6.0f + largest);
}

void KivGraphicEq::mouseDown (const juce::MouseEvent& e)
{
    dragArmed = false;
    mouseDownPosition = e.position;
    // The hit test starts at band 0, so overlapping handles first yield the lowest index.
    int hit = getBandIndexAt (e.position, 0.0f, 0);

    // A right click only clears the multi-selection; on empty space it also fits the range to the
    // bands.
    if (e.mods.isRightButtonDown())
    {
        multiSelection.clear();

        if (hit < 0)
            fitRangeToBands();

        return;
    }

    if (hit < 0)
    {
        multiSelection.clear();
        return;
    }

    // Shift or Ctrl toggles the band in the multi-selection without changing the selected band or
    // arming a drag.
    if (e.mods.isShiftDown() || e.mods.isCtrlDown())
    {
        multiSelection.toggle (hit);
        repaint();
        return;
    }

    // With startIndex hit + 1 the scan wraps around, so a lone handle finds itself again and stays
    // selected.
    if (hit == selectedBand)
    {
        // Repeated clicks cycle through overlapping handles.
        hit = getBandIndexAt (e.position, 0.0f, hit + 1);
    }
    else if (! multiSelection.contains (hit))
    {
        multiSelection.clear();
    }

    selectedBand = hit;
    pointPopupAt (selectedBand);
    multiSelection.leader = selectedBand;
    repaint();

    // The leader starts both a drag and an edit, while other selected bands start only an edit;
    // mouseUp ends them the same way.
    auto leader = bandAt (selectedBand);
    leader.startDrag();
    leader.startEdit();

    for (auto index : multiSelection.selection)
        if (index != selectedBand && index >= 0 && index < bands.size())
            bandAt (index).startEdit();

    // gestureActive pairs these start calls with the end calls in mouseUp. The snapshot keeps the
    // leader's values at the press, and every drag step is measured from it, not from the previous
    // step.
    gestureActive = dragArmed = true;
    snapshot = bands.getReference (selectedBand);
    showPopup();
}

void KivGraphicEq::mouseDrag (const juce::MouseEvent& e)
{
    const int hit = getBandIndexAt (e.position, 0.0f, 0);

    if (hit < 0 && selectedBand < 0)
        return;

    // An armed drag moves the selected band. An unarmed drag, after a press on empty space or a
    // Shift/Ctrl toggle, draws the selection rectangle instead.
    if (dragArmed && selectedBand >= 0)
    {
        auto s = bandAt (selectedBand);
        const auto geo = geometry();
        // Offsets are whole pixels from the press point.
        const float dx = (float) juce::roundToInt (e.position.x - mouseDownPosition.x);
        const float dy = (float) juce::roundToInt (e.position.y - mouseDownPosition.y);
        hoverX = e.position.x;

        {
            // Frequency and gain of one drag step reach a voice together.
            const KivEqEditSequence::Edit edit (edits);

            // Ctrl keeps the gain and Shift keeps the frequency, so each modifier locks one axis.
            if (! e.mods.isCtrlDown())
            {
                // The shown gain is the snapshot's shown gain moved by 2R/H dB per pixel. With R =
                // 34 and H = 340, dragging 10 pixels up (dy = -10) raises it by 2 dB.
                const float g = typeHasNoGain (s.type())
                                    ? 0.0f
                                    : juce::jlimit (-36.0f, 36.0f, snapshot.gain * snapshot.gainScale - dy * 2.0f * geo.range / geo.height);
                // Dividing by gainFactor turns the shown gain back into the stored gain, and the
                // tiny term keeps a zero factor from dividing by zero.
                s.setGain (juce::jlimit (-36.0f, 36.0f, g / (s.gainFactor() + 1.0e-8f)));

                // Dragging above the top edge widens the range; below the bottom it does not.
                if (s.effectiveGain() > displayRange())
                    setDisplayRange (juce::jlimit (4.0f, 48.0f, s.effectiveGain()));
            }

            if (! e.mods.isShiftDown())
            {
                // The start x is the snapshot's handle position clamped to the graph, so a handle
                // pinned at an edge moves from that edge.
                const float xs = snapshot.frequency > 0.0f ? juce::jlimit (0.0f, geo.width, geo.xForFrequency (snapshot.frequency)) : 0.0f;
                s.setFrequency (geometry().frequencyForX (xs + dx));
            }
        }

        // The popup is refreshed and repositioned on every step, so it follows the handle.
        popup->refreshFromBand();
        showPopup();
    }
    else if (! dragArmed)
    {
        const auto x0 = (float) juce::roundToInt (mouseDownPosition.x);
        const auto y0 = (float) juce::roundToInt (mouseDownPosition.y);
        const auto x1 = (float) e.getPosition().x;
        const auto y1 = (float) e.getPosition().y;
        // The rectangle is normalised, so it is valid whichever way the pointer moves.
        selectionRect = { juce::jmin (x0, x1), juce::jmin (y0, y1), std::abs (x1 - x0), std::abs (y1 - y0) };
    }

    repaint();
}

void KivGraphicEq::mouseUp (const juce::MouseEvent&)
{
    dragArmed = false;

    // The end calls run only for a gesture that mouseDown started.
    if (selectedBand >= 0 && gestureActive)
    {
        auto leader = bandAt (selectedBand);
        leader.endDrag();
        leader.endEdit();

        for (auto index : multiSelection.selection)
            if (index != selectedBand && index >= 0 && index < bands.size())
                bandAt (index).endEdit();

        gestureActive = false;
    }

    // A rectangle wider than 5 pixels replaces the multi-selection with the bands that are on and
    // whose centres it encloses. The selected band changes only if it is not among them.
    if (selectionRect.getWidth() > 5.0f)
    {
        juce::Array<int> enclosed;

        for (int i = 0; i < bands.size(); ++i)
            if (isOn (i) && selectionRect.contains (bandCentre (i)))
                enclosed.add (i);

        if (! enclosed.isEmpty() && ! enclosed.contains (selectedBand))
        {
            selectedBand = enclosed.getFirst();
            multiSelection.leader = selectedBand;
            pointPopupAt (selectedBand);
            repaint();
        }

        multiSelection.selection = enclosed;
    }

    // The rectangle is reset to a 1-pixel box off the top-left corner, which fails the width test
    // and lies outside the visible area.
    selectionRect = { -1.0f, -1.0f, 1.0f, 1.0f };
}

void KivGraphicEq::createBandAt (juce::Point<float> position, int previousSelection)
{
    int free = -1;

    // The first band that is off is reused. With every band on, a double click only reselects.
    for (int i = 0; i < bands.size() && free < 0; ++i)
        if (! isOn (i))
            free = i;

    if (free < 0)
    {
        selectBand (-1);
        showPopup();
        repaint();
        return;
    }

    const auto geo = geometry();
    const int w = getWidth();
    const int x = (int) position.x;
    int type = KivEqBand::bell;

    // The type follows x as a fraction of the width: under 0.1 low cut, under 0.3 low shelf, above
    // about 0.843 high cut, above about 0.782 high shelf, otherwise bell. With w = 1000, x = 800
    // gives a high shelf and x = 900 a high cut.
    if (x < (int) (0.1f * (float) w))
        type = KivEqBand::lowCut;
    else if (x < (int) (0.3f * (float) w))
        type = KivEqBand::lowShelf;
    else if ((float) x > (float) (int) juce::jlimit (0.0f, (float) w, 0.8429883f * (float) w))
        type = KivEqBand::highCut;
    else if ((float) x > (float) (int) juce::jlimit (0.0f, (float) w, 0.78240585f * (float) w))
        type = KivEqBand::highShelf;

    {
        // The new band reaches a voice only when it is complete.
        const KivEqEditSequence::Edit edit (edits);
        auto b = bandAt (free);
        b.reset();
        b.setOn (true);
        b.setEnabled (true);
        b.setQ (0.70710677f);
        b.setMode (0);

        if (previousSelection >= 0 && previousSelection < bands.size())
            b.setMode (bandAt (previousSelection).mode());

        b.setFrequency (geo.frequencyForX (position.x));
        // Gain comes from the click height divided by gainFactor, as in mouseDrag, so the new
        // handle lands under the pointer.
        b.setGain (juce::jlimit (-36.0f, 36.0f, geo.gainForY (position.y) / (b.gainFactor() + 1.0e-8f)));
        b.setType (type);
        b.setDynamicOn (false);
    }

    selectBand (free);
    showPopup();
    repaint();
}

void KivGraphicEq::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int hit = getBandIndexAt (e.position, 0.0f, 0);
    const int previous = selectedBand;

    // Double-clicking a handle switches that band off. On empty space it creates a band, taking
    // its mode from the band selected before.
    if (hit >= 0)
    {
        bandAt (hit).setOn (false);
        selectBand (-1);
        hidePopup();
        repaint();
        return;
    }

    createBandAt (e.position, previous);
}

void KivGraphicEq::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float dy = wheel.deltaY;
    int target = -1;

    // The selected band under the pointer takes the wheel first. Otherwise the search uses a
    // 10-pixel margin, so the wheel also catches a handle just outside its box.
    if (selectedBand >= 0 && isOn (selectedBand) && handleBox (selectedBand, 0.0f).contains (e.position))
        target = selectedBand;
    else
        target = getBandIndexAt (e.position, 10.0f, 0);

    if (target < 0)
    {
        hidePopup();
        // Over empty space, the wheel changes the range by 8 dB per unit of deltaY, and
        // setDisplayRange clamps the result.
        setDisplayRange (displayRange() + 8.0f * dy);
        repaint();
        return;
    }

    auto b = bandAt (target);

    if (b.type() == KivEqBand::highCut || b.type() == KivEqBand::lowCut)
    {
        const int slope = b.dbOctave();

        // Cut slopes step by one per wheel event between 0 and 5. Negative deltaY raises the
        // slope, positive lowers it, and a step past either end is ignored.
        if (dy < 0.0f ? slope >= 5 : slope <= 0)
            return;

        b.setDbOctave (dy < 0.0f ? slope + 1 : slope - 1);
    }
    else
    {
        // Other types scale Q by 1 + 2|dy| when dy is negative, else by 1 - 2|dy|. So dy = 0.1
        // multiplies Q by 0.8, and dy = -0.1 multiplies it by 1.2.
        b.setQ (b.q() * (dy < 0.0f ? 1.0f + 2.0f * std::abs (dy) : 1.0f - 2.0f * std::abs (dy)));
    }

    showPopup();
    repaint();
}

//==============================================================================
void KivGraphicEq::drawBackground (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void KivGraphicEq::drawSumCurve (juce::Graphics& g, const juce::Path& path)
{
    g.strokePath (path, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void KivGraphicEq::paint (juce::Graphics& g)
{
    // The call order sets the stacking: curves under handles, grid and read-out above both, then
    // the popup shadow and the selection rectangle. The popup is a child and paints after all of
    // these.
    drawBackground (g);
    paintCurves (g);
    paintHandles (g);
    paintGrid (g);
    paintReadOut (g);

    if (popup->isVisible() && shadowImage.isValid())
        g.drawImageAt (shadowImage, (int) ((float) popup->getX() - shadowMargin), (int) ((float) popup->getY() - shadowMargin));

    g.setColour (selectionColour.withAlpha ((juce::uint8) 0x33));
    g.fillRect (selectionRect);
}

void KivGraphicEq::paintCurves (juce::Graphics& g)
{
    const auto geo = geometry();
    const int w = getWidth();
    const float mid = geo.height / 2.0f;
    const float scale = mid / geo.range;
    constexpr int numModes = 5;
    // There is one row of w column sums per mode; mode k at column j lives at k * w + j.
    std::vector<float> sums ((size_t) (numModes * juce::jmax (w, 0)), 0.0f);
    bool modeUsed[numModes] {};
    const auto strokeType = juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);

    for (int i = 0; i < bands.size(); ++i)
    {
        if (! isOn (i))
            continue;

        auto& band = bands.getReference (i);
        const auto b = bandAt (i);
        auto& curve = *curves[i];
        auto& dynamicCurve = *dynamicCurves[i];
        const bool dynamic = b.dynamicOn();

        // Filters are recomputed only for a changed or dynamic band, since a dynamic band's offset
        // can move while its flag stays clear.
        if (b.changed() || dynamic)
        {
            // The band's own frequency and Q, limited as the setters limit them.
            const float hz = sane (band.frequency, EqSetting::minFrequency, EqSetting::maxFrequency, 1000.0f);
            const float q = sane (band.q, EqSetting::minQ, EqSetting::maxQ, 0.707f);
            curve.filter->applyGainFrequencyQ (sane (b.gainFactor() * b.gain() + b.dynamicGainOffset(), -36.0f, 36.0f, 0.0f), hz, q);

            if (dynamic)
                dynamicCurve.filter->applyGainFrequencyQ (sane ((b.dynamicRange() + b.gain()) * b.gainFactor(), -36.0f, 36.0f, 0.0f), hz, q);

            // Recording the offset that was drawn lets step notice when it moves again.
            drawnGainOffsets[(size_t) i] = b.dynamicGainOffset();
            bandAt (i).clearChanged();
        }

        const bool enabled = b.enabled();
        const bool drawDynamic = dynamic && enabled;
        const int mode = b.mode();
        juce::Path p, q;
        // The path starts 10 pixels off the left edge at 0 dB, and later closes back to the
        // midline for the fill.
        p.startNewSubPath (-10.0f, mid);

        if (drawDynamic)
            q.startNewSubPath (-10.0f, mid);

        for (int j = 0; j < w; ++j)
        {
            const float f = geo.frequencyForX ((float) j);
            const float response = curve.filter->getResponse (f);
            // Each response is limited to ±120 dB, and a NaN becomes -120 because it fails the
            // first comparison.
            const float v = response > -120.0f ? juce::jmin (response, 120.0f) : -120.0f; // NaN too
            p.lineTo ((float) j, mid - v * scale);

            if (drawDynamic)
                q.lineTo ((float) j, mid - dynamicCurve.filter->getResponse (f) * scale);

            // Only enabled bands add to their mode's sum; a band with a mode outside 0..4 is drawn
            // but not summed.
            if (enabled && mode >= 0 && mode < numModes)
            {
                sums[(size_t) (mode * w + j)] += v;
                modeUsed[mode] = true;
            }
        }

        if (enabled)
        {
            p.lineTo ((float) w - 2.0f, mid);
            g.setColour (curve.colour.withAlpha ((juce::uint8) (dynamic ? 0x33 : 0x66)));
            g.fillPath (p);
            g.setColour (curve.colour.withAlpha ((juce::uint8) 0x66));
            g.strokePath (p, strokeType);

            if (dynamic)
            {
                q.lineTo ((float) w - 2.0f, mid);
                g.setColour (curve.colour.withAlpha ((juce::uint8) 0x33));
                g.fillPath (q);
                g.setColour (curve.colour.withAlpha ((juce::uint8) 0x66));
                g.strokePath (q, strokeType);
            }
        }
        else
        {
            // A disabled band gets only a more opaque outline, with no fill.
            g.setColour (curve.colour.withAlpha ((juce::uint8) 0xb2));
            g.strokePath (p, strokeType);
        }
    }

    const juce::Colour sumColours[numModes] { sumColour.withAlpha ((juce::uint8) 0xcc), juce::Colour (0xccff6666), juce::Colour (0xcc6666ff),
                                              juce::Colour (0xcc66e666), juce::Colour (0xccffff66) };
    juce::Path sumPaths[numModes];
    bool anyUsed = false;

    for (int k = 0; k < numModes; ++k)
    {
        // Each sum path starts at its mode's column 0 value.
        sumPaths[k].startNewSubPath (0.0f, w > 0 ? mid - sums[(size_t) (k * w)] * scale : mid);
        anyUsed = anyUsed || modeUsed[k];
    }

    // With no enabled band at all, mode 0 is drawn as a flat 0 dB line.
    if (! anyUsed)
        sumPaths[0].lineTo ((float) w, mid);

    for (int j = 0; j < w; ++j)
        for (int k = 0; k < numModes; ++k)
            if (modeUsed[k])
                sumPaths[k].lineTo ((float) j, mid - sums[(size_t) (k * w + j)] * scale);

    for (int k = 0; k < numModes; ++k)
    {
        // Mode 0's sum is always drawn; other modes are drawn only when an enabled band uses them.
        if (k > 0 && ! modeUsed[k])
            continue;

        g.setColour (sumColours[k]);
        drawSumCurve (g, sumPaths[k]);
    }
}

void KivGraphicEq::paintHandles (juce::Graphics& g)
{
    const auto geo = geometry();
    const float mid = geo.height / 2.0f;

    // Builds an arc of radius 20 around the handle centre in 0.05-radian steps. Angles run
    // clockwise from straight up, so 90 degrees points right.
    const auto arc = [] (float cx, float cy, float from, float to)
    {
        juce::Path path;
        const auto at = [cx, cy] (float a) { return juce::Point<float> (cx + 20.0f * std::sin (a), cy - 20.0f * std::cos (a)); };
        path.startNewSubPath (at (from));

        for (float a = from + 0.05f; a < to; a += 0.05f)
            path.lineTo (at (a));

        path.lineTo (at (to));
        return path;
    };

    for (int i = 0; i < bands.size(); ++i)
    {
        if (! isOn (i))
            continue;

        const auto b = bandAt (i);
        const auto c = curves[i]->colour;
        const auto centre = bandCentre (i);
        const float left = centre.x - 20.0f;
        const float top = centre.y - 20.0f;
        const int type = b.type();

        g.setColour (c.withAlpha ((juce::uint8) 0xcc));

        // Types 0 and 6 get no bar.
        if (type == 1 || type == 2 || type == 3 || type == 4 || type == 5 || type == 7)
        {
            // A bar from the handle to the curve's height at the band's own frequency.
            const float level = curves[i]->filter->getResponse (geo.frequencyForX (left + 20.0f));
            // The bar runs from the curve level yc to 13 pixels from the centre on the side facing
            // it, so it stops at the edge of the 26-pixel disc.
            const float yc = mid - level * mid / geo.range;
            const float z = yc > centre.y ? centre.y + 13.0f : centre.y - 13.0f;
            g.fillRect (juce::Rectangle<float> (left + 18.0f, juce::jmin (yc, z), 4.0f, std::abs (yc - z)));
        }

        g.setColour (c);
        const auto stroke = juce::PathStrokeType (3.0f, juce::PathStrokeType::curved);
        const float deg = juce::MathConstants<float>::pi / 180.0f;

        // Mode marks: 1 is an arc on the left, 2 on the right, 3 at the top, and 4 both left and
        // right; any other mode has none.
        switch (b.mode())
        {
            case 1: g.strokePath (arc (centre.x, centre.y, 225.0f * deg, 315.0f * deg), stroke); break;
            case 2: g.strokePath (arc (centre.x, centre.y, 45.0f * deg, 135.0f * deg), stroke); break;
            case 3: g.strokePath (arc (centre.x, centre.y, -22.5f * deg, 22.5f * deg), stroke); break;
            case 4:
                g.strokePath (arc (centre.x, centre.y, 225.0f * deg, 315.0f * deg), stroke);
                g.strokePath (arc (centre.x, centre.y, 45.0f * deg, 135.0f * deg), stroke);
                break;
            default: break;
        }

        const auto ringColour = c.interpolatedWith (selectionColour, 0.8f);

        // The selected band gets a thin ring of radius 28, and multi-selected bands get a wide,
        // faint ring of radius 30.
        if (i == selectedBand)
        {
            g.setColour (ringColour.withAlpha ((juce::uint8) 0xb2));
            g.drawEllipse (left - 8.0f, top - 8.0f, 56.0f, 56.0f, 2.0f);
        }

        if (multiSelection.contains (i))
        {
            g.setColour (ringColour.withAlpha ((juce::uint8) 0x33));
            g.drawEllipse (left - 10.0f, top - 10.0f, 60.0f, 60.0f, 10.0f);
        }

        g.setColour (c);

        // Enabled bands are filled discs and disabled ones are outlines; a dark ring of radius 14
        // surrounds both.
        if (b.enabled())
            g.fillEllipse (left + 7.0f, top + 7.0f, 26.0f, 26.0f);
        else
            g.drawEllipse (left + 7.0f, top + 7.0f, 26.0f, 26.0f, 4.0f);

        g.setColour (juce::Colour (0x88121212));
        g.drawEllipse (left + 6.0f, top + 6.0f, 28.0f, 28.0f, 2.0f);
    }
}

void KivGraphicEq::drawGainGridLine (juce::Graphics& g, float decibels)
{
    const auto geo = geometry();
    // The line uses the same mapping as yForGain: with H = 340 and R = 34, 12 dB lands at y = 110.
    const int y = (int) (geo.height / 2.0f - (geo.height / 2.0f) * decibels / geo.range);

    // Lines within 20 pixels of the top, or inside the bottom label strip of 30/17 text sizes, are
    // skipped along with their labels.
    if (y < 20 || y > (int) (geo.height - textSize * 30.0f / 17.0f))
        return;

    const int w = getWidth();
    g.setColour (textColour.withAlpha ((juce::uint8) 0x40));

    // The last 40 pixels are left for the dB label.
    if (w - 40 > 0)
        g.fillRect (0, y, w - 40, 1);

    g.setColour (textColour.withAlpha ((juce::uint8) 0x99));
    g.drawText (juce::String ((int) decibels), w - 42, y - 8, 40, 16, juce::Justification::centredRight, true);
}

void KivGraphicEq::drawFrequencyGridLine (juce::Graphics& g, float hertz, const juce::String& label)
{
    const auto geo = geometry();
    const int x = (int) geo.xForFrequency (hertz);
    const int h = getHeight();
    g.setColour (textColour.withAlpha ((juce::uint8) 0x40));

    // The vertical line stops above the frequency labels and is skipped when there is no room.
    if ((float) h - 20.0f - textSize / 2.0f > 0.0f)
        g.fillRect (juce::Rectangle<float> ((float) x, 0.0f, 1.0f, (float) h - 20.0f - textSize / 2.0f));

    g.setColour (textColour.withAlpha ((juce::uint8) 0x99));
    g.drawText (label, x - 25, h - (int) textSize - 20, 50, 50, juce::Justification::centred, true);
}

void KivGraphicEq::paintGrid (juce::Graphics& g)
{
    g.setFont (gridFont (textSize));
    // At a range of 22 dB or less, the 3, 6, 9, 15 and 18 dB lines are added on both sides.
    const bool fine = displayRange() <= 22.0f;

    for (float db : { 48.0f, 36.0f, 24.0f, 12.0f })
        drawGainGridLine (g, db);

    if (fine)
        for (float db : { 18.0f, 15.0f, 9.0f, 6.0f, 3.0f })
            drawGainGridLine (g, db);

    drawGainGridLine (g, 0.0f);

    if (fine)
        for (float db : { -3.0f, -6.0f, -9.0f, -15.0f, -18.0f })
            drawGainGridLine (g, db);

    for (float db : { -12.0f, -24.0f, -36.0f, -48.0f })
        drawGainGridLine (g, db);

    static const float frequencies[] = { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900,
                                         1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000 };

    for (auto f : frequencies)
    {
        juce::String label;

        // Every frequency gets a line, but only 20, 50, 100, 200, 500 and 1k, 2k, 5k, 10k, 20k get
        // labels; the rest get an empty label.
        if (f == 20 || f == 50 || f == 100 || f == 200 || f == 500)
            label = juce::String ((int) f);
        else if (f == 1000 || f == 2000 || f == 5000 || f == 10000 || f == 20000)
            label = juce::String ((int) f / 1000) + "k";

        drawFrequencyGridLine (g, f, label);
    }
}

juce::String KivGraphicEq::readOutText (float x) const
{
    // The frequency under x is capped at 30 kHz. s is its distance in semitones from 440 Hz, n the
    // nearest MIDI note limited to 0..127, and d is n minus the exact pitch. For 450 Hz, s is
    // about 0.39, n = 69 and d is -0.39.
    const float f = juce::jmin (geometry().frequencyForX (x), 30000.0f);
    const float s = 12.0f * KivFastMath::log2 (f / 440.0f);
    const int n = juce::jlimit (0, 127, (int) std::floor (69.5f + s));
    const float d = (float) n - 69.0f - s;
    const auto name = KivConstants::noteNames()[n].removeCharacters (" ");
    return juce::String ((int) f) + " Hz " + name + " " + (d >= 0.0f ? "+" : "") + juce::String (d, 2);
}

void KivGraphicEq::paintReadOut (juce::Graphics& g)
{
    // Nothing is shown while hoverX is -1 (after the pointer leaves) or 0, and a NaN fails the
    // test too.
    if (! (hoverX > 0.0f))
        return;

    g.setColour (textColour.withAlpha ((juce::uint8) 0x80));
    g.drawFittedText (readOutText (hoverX), (int) hoverX - 100, getHeight() - (int) (textSize * 2.5f), 200, 20,
                      juce::Justification::centred, 2, 0.0f);
}
