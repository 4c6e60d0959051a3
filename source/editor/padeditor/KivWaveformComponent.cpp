/*
 * The pad editor's large sample view paints the shown mapping's waveform, loop shade, beat grid
 * and play cursor over the window that the overview component holds, and turns clicks, drags,
 * wheel turns, menu picks and drops into notes, window moves and mapping changes. Marker parameter
 * listeners and the sampler's loadSample message only set the atomic dirty flag. updatePlayCursor
 * consumes that flag and the overview's markersChanged, clears the path keys and repaints. paint
 * then compares a fresh PathKeys snapshot with the stored one and rebuilds the six paths only when
 * they differ. Listener IDs depend on pad and mapping, so showMapping removes them before changing
 * the pair and adds them again after.
 */
#include "editor/padeditor/KivWaveformComponent.h"

#include "editor/padeditor/IKivRepaintCallback.h"
#include "editor/padeditor/KivSamplePosition.h"
#include "editor/padeditor/KivWaveformOverviewComponent.h"
#include "editor/pads/KivDropFiles.h"
#include "editor/pads/KivRegionList.h"
#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/KivInfoTextComponent.h"
#include "editor/shell/KivShownInWindow.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/KivPadDisplayName.h"

#include <cmath>
#include <utility>

namespace
{
    using namespace KivConstants;

    // The four marker parameters whose changes redraw the view; adding and removing walk this same
    // list, so each added ID is also removed.
    const juce::StringArray& markerStems()
    {
        static const juce::StringArray stems { MappingStem::start, MappingStem::end,
                                               MappingStem::loopStart, MappingStem::loopEnd };
        return stems;
    }

    // Drag descriptions ending in either suffix, in any case, are refused by
    // isInterestedInDragSource; "Kit.SFZ" matches too.
    bool isKitOrSfz (const juce::String& description)
    {
        return description.endsWithIgnoreCase ("kivbeat") || description.endsWithIgnoreCase (".sfz");
    }

    // The colour every fill of the view derives from: the pad's colour, saturated and darkened.
    juce::Colour waveformColour (juce::uint32 padColour)
    {
        // Only the hue and alpha of the pad colour survive, because saturation and brightness are
        // fixed here.
        return juce::Colour (padColour).withSaturation (0.8f).withBrightness (0.6f);
    }

    float sampleAt (const juce::Array<float>& data, int index)
    {
        // Indexes outside the data read as silence, so a column rounded to -1 or to the data's
        // size draws zero instead of reading past the array.
        return juce::isPositiveAndBelow (index, data.size()) ? data.getUnchecked (index) : 0.0f;
    }
}

// saver is built from the constructor's arguments, not the members: it is declared before sampler
// and params, so it is initialized first.
KivWaveformComponent::KivWaveformComponent (IKivSampler& s, Params& p, KivWaveformOverviewComponent& o)
    : saver (*this, s, p), sampler (s), params (p), overview (o)
{
    // Opaque is allowed because paint fills the whole bounds before drawing anything else.
    setOpaque (true);
    // Out of sight until a note plays.
    playCursor.setBounds (-3, 0, 3, 0);
    addAndMakeVisible (playCursor);
    // Paired with the removal in the destructor; the callback only handles loadSample while the
    // view is showing.
    sampler.addActionListener (this);
}

KivWaveformComponent::~KivWaveformComponent()
{
    sampler.removeActionListener (this);
    // Uses the current pad and mapping, which are the ones whose IDs were last added.
    removeMarkerListeners();
}

KivMapping& KivWaveformComponent::getMapping()
{
    // Looked up on every call, so it always follows the pair that showMapping last set.
    return sampler.getMapping (pad, mapping);
}

//==============================================================================
void KivWaveformComponent::showMapping (int newPad, int newMapping)
{
    // Must run before pad and mapping change, or the old pair's IDs would stay registered.
    removeMarkerListeners();
    overview.setMapping (newPad, newMapping);
    pad = newPad;
    mapping = newMapping;

    if (kitView)
        addMarkerListeners();

    // Clearing the keys forces the next paint to rebuild the paths for the new mapping.
    rebuildPathOnNextPaint();
    repaint();
}

void KivWaveformComponent::addMarkerListeners()
{
    for (const auto& stem : markerStems())
        params.addParameterListener (makeMappingParameterId (stem, pad, mapping), this);
}

void KivWaveformComponent::removeMarkerListeners()
{
    for (const auto& stem : markerStems())
        params.removeParameterListener (makeMappingParameterId (stem, pad, mapping), this);
}

void KivWaveformComponent::parameterChanged (const juce::String&, float)
{
    // May run off the message thread; it only sets the atomic flag, and the next tick does the
    // repaint.
    dirty = true;
}

void KivWaveformComponent::actionListenerCallback (const juce::String& message)
{
    if (! isShowing() || message != Message::loadSample)
        return;

    // Points the overview at the same pair again after a sample load, then leaves the repaint to
    // the next tick.
    overview.setMapping (pad, mapping);
    dirty = true;
}

void KivWaveformComponent::noteOnFlashChanged()
{
    // Repaints only while the mapping's play position is zero; otherwise the tick's cursor move is
    // left to show the note.
    if (getMapping().playPosition.load() == 0)
        repaint();
}

void KivWaveformComponent::rebuildPathOnNextPaint()
{
    // A default PathKeys has width -1, which no real snapshot can match, so the next drawWaveform
    // rebuilds.
    keys = {};
}

void KivWaveformComponent::setDisplayFlags (bool marker, bool slice)
{
    markerDisplay = marker;
    sliceDisplay = slice;
    // The slice page draws different paths, so a flag change needs a rebuild.
    rebuildPathOnNextPaint();
}

void KivWaveformComponent::resized()
{
    // Keeps the cursor's x and stretches it to the full height, 3 pixels wide.
    playCursor.setBounds (playCursor.getX(), 0, 3, getHeight());
}

//==============================================================================
// Called by the pad grid's 40 ms timer while the pad editor is open: the visibility check asks
// nothing of the X server (KivShownInWindow).
void KivWaveformComponent::updatePlayCursor()
{
    if (! KivShownInWindow::check (*this))
        return;

    cursorPosition = 0;

    // Short-circuit: when dirty is set, markersChanged is left untouched this tick and causes one
    // more repaint on the next.
    if (dirty.exchange (false) || std::exchange (overview.markersChanged, false))
    {
        rebuildPathOnNextPaint();
        repaint();
        overview.repaint();
    }

    auto& m = getMapping();
    // Exchanged so each note-on is handled once, even when two ticks read the same mapping.
    const auto noteOn = m.noteOnFlag.exchange (false);
    auto position = m.playPosition.load();
    int x = 0;

    if (noteOn)
    {
        cursorShown = true;
        flash.trigger();

        // Position 0 means stopped in the branch below; at a note-on it is read as 1 so the cursor
        // is placed and marked as playing.
        if (position == 0)
            position = 1;

        cursorPosition = position;
        // Offset by the cursor's 3-pixel width, so its right edge lands on the sample's column.
        x = overview.sampleToX (position) - 3;
    }
    else if (position <= 0)
    {
        // The cursor is parked at x -3 only once per stop, not on every idle tick.
        if (cursorShown)
        {
            cursorPosition = position;
            playCursor.setTopLeftPosition (-3, 0);
            cursorShown = false;
        }

        return;
    }
    else
    {
        cursorPosition = position;
        x = overview.sampleToX (position) - 3;
    }

    playCursor.setTopLeftPosition (x, 0);
}

//==============================================================================
void KivWaveformComponent::paint (juce::Graphics& g)
{
    // A lighter background shows that a drag is hovering over the view.
    g.fillAll (juce::Colour (dragHover ? 0xff6b6b6b : 0xff212121));

    // The sampler's lock is held for the whole paint, while loading state and the mapping's sample
    // are read.
    const juce::ScopedLock lock (sampler.getLock());

    if (sampler.getLoadingProgress (pad, mapping) > 0.0f)
    {
        drawLoadingSpinner (spinnerAngle, g, (float) getWidth(), (float) getHeight());
        // Keeps the flag set while loading, so every tick repaints and the spinner is redrawn
        // until the progress drops to zero.
        dirty = true;
        return;
    }

    auto& m = getMapping();

    // While the sampler is loading, only the background is drawn.
    if (sampler.isLoading())
        return;

    // A missing file or one that failed to read leaves the mapping without samples: its text is
    // all the view has to show, and it must be checked before the length is.
    const auto* sample = m.loadedSample.load();

    if (sample == nullptr || sample->errorText.isNotEmpty() || m.missing.load())
    {
        drawPadDisplayName (g, sample, m.missing.load());
        return;
    }

    if (m.length.load() <= 0)
        return;

    // A negative bound means the window was never set; it starts as the truncated range, and all
    // views repaint to match.
    if (overview.getVisibleStart() < 0 || overview.getVisibleEnd() < 0)
    {
        overview.setVisibleRange (KivSamplePosition::truncateStartOf (m), KivSamplePosition::truncateEndOf (m));
        overview.getRepaintCallback().repaintViews();
    }

    // A window of no width (truncated to nothing) has no pixels to map samples to.
    if (! overview.hasWindow())
        return;

    drawWaveform (g, m);
}

void KivWaveformComponent::drawPadDisplayName (juce::Graphics& g, const LoadedSample* sample, bool missing)
{
    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (makeFont (15.0f, 0, Editor::typefaceName));
    g.drawFittedText (getPadDisplayName (sample, missing), getLocalBounds(), juce::Justification::centred, 2, 1.0f);
}

void KivWaveformComponent::drawWaveform (juce::Graphics& g, KivMapping& m)
{
    // Pixel columns of the start, end, loop start and loop end markers under the current window.
    const auto length = m.length.load();
    const auto width = getWidth();
    auto xs = overview.sampleToX (KivSamplePosition::of (m.start.load(), length));
    auto xe = overview.sampleToX (KivSamplePosition::of (m.end.load(), length));
    auto xls = overview.sampleToX (KivSamplePosition::of (m.loopstart.load(), length));
    auto xle = overview.sampleToX (KivSamplePosition::of (m.loopend.load(), length));

    // When the window reaches the last sample, the end markers are clamped to the last column so
    // they stay visible: width 500 and xe 500 give 499.
    if (overview.getVisibleEnd() >= length - 1)
    {
        xe = juce::jmin (xe, width - 1);
        xle = juce::jmin (xle, width - 1);
    }

    const auto looping = m.loopenabled.load() > 0.5f;

    // Loop shading is nearly transparent (alpha 0x03) and is left out on the slice page.
    if (looping && ! sliceDisplay)
    {
        g.setColour (juce::Colour (0x03bbbbbb));
        g.fillRect (xls, 0, xle - xls, getHeight());
    }

    drawBeatGrid (g, m, xs, xe);

    // Snapshot of everything the pixel paths depend on; the paths are rebuilt only when it differs
    // from the stored keys.
    PathKeys now;
    now.zoom = overview.getAmplitudeZoom();
    now.startX = xs;
    now.outputMode = m.outputmode.load();
    now.length = length;
    now.path = m.path;
    now.visibleStart = overview.getVisibleStart();
    now.visibleEnd = overview.getVisibleEnd();
    now.width = width;
    now.height = getHeight();
    now.endX = xe;
    now.loopStartX = xls;
    now.loopEndX = xle;
    now.normalized = m.normalizesample.load() >= 0.5f;

    // An empty path also forces a rebuild, for example after an earlier rebuild found no loaded
    // sample.
    if (! (now == keys) || wholeLeft.isEmpty())
    {
        keys = now;
        rebuildPaths (m, xs, xe, xls, xle);
    }

    drawPaths (g, m);
}

void KivWaveformComponent::drawBeatGrid (juce::Graphics& g, KivMapping& m, int xs, int xe)
{
    const auto hostTempo = (double) params.hostTempo.load();
    const auto fixed = m.stretchfixenabled.load();
    const auto stretch = m.stretchenabled.load();

    double factor = 1.0;

    // Stretch factor: the fixed factor when fixed stretch is on, else sample tempo over host
    // tempo. bpm 120 on a host at 60 gives 2, and no host tempo gives 0.
    if (stretch > 0.0f)
        factor = fixed >= 0.5f ? (double) m.stretchfixfactor.load()
                               : (hostTempo > 0.0 ? m.bpm.load() / hostTempo : 0.0);

    // Grid tempo: the host tempo times the fixed factor when fixed, else the sample's own bpm.
    const auto tempo = fixed > 0.5f ? hostTempo * m.stretchfixfactor.load() : (double) m.bpm.load();

    // With no tempo, or a zero factor from a missing host tempo, no grid is drawn.
    if (tempo <= 0.0 || factor <= 0.0)
        return;

    // Beat length in samples: factor 1, 44100 Hz and 120 bpm give 44100 * 60 / 120 = 22050.
    const auto beat = factor * m.sampleRate.load() * 60.0 / tempo;
    const auto vs = overview.getVisibleStart(), ve = overview.getVisibleEnd();
    // Samples per pixel of the window: 44101 samples over 441 pixels give 100, so 22050-sample
    // beats land about 220 pixels apart.
    const auto perPixel = std::abs (ve - vs - 1) / (double) getWidth();

    // Beats of less than a sample, or 40 pixels apart or closer, would only grey the view.
    if (beat < 1.0 || (perPixel > 0.0 && beat / perPixel <= 40.0))
        return;

    const auto length = m.length.load();
    const auto te = KivSamplePosition::truncateEndOf (m);
    const double first = KivSamplePosition::of (m.start.load(), length);
    const auto h = (float) getHeight();

    // Lines before the window are skipped by counting, not by walking a long sample beat by beat.
    auto n = (juce::int64) juce::jmax (0.0, std::floor ((vs - first) / beat));

    // n starts at the last beat at or before the window start and keeps counting from the start
    // marker. With first 1000, beat 22050 and vs 50000, n is 2 and u is 45100.
    for (auto u = first + n * beat; u < te && u <= ve + beat; u += beat, ++n)
    {
        const auto x = overview.sampleToX ((int) u);

        // Lines outside the start and end marker columns, and at sample 0 or before it, are not
        // drawn.
        if (x < xs || x > xe || u <= 0.0)
            continue;

        // Every fourth beat counted from the start marker is drawn 2 pixels wide and stronger.
        if (n % 4 == 0)
        {
            g.setColour (juce::Colour (0xcc888888));
            g.fillRect ((float) x, 0.0f, 1.0f, h);
            g.fillRect ((float) x + 1.0f, 0.0f, 1.0f, h);
        }
        else
        {
            g.setColour (juce::Colour (0x80888888));
            g.fillRect ((float) x, 0.0f, 1.0f, h);
        }
    }

    g.setColour (juce::Colour (0xcc888888));
    // Centre line across the full width.
    g.fillRect (0.0f, (float) (getHeight() / 2), (float) getWidth(), 1.0f);
}

void KivWaveformComponent::rebuildPaths (KivMapping& m, int xs, int xe, int xls, int xle)
{
    // All six paths are cleared first, so an early return leaves them empty, and drawWaveform then
    // rebuilds on the next paint.
    for (auto* p : { &wholeLeft, &wholeRight, &playedLeft, &playedRight, &loopLeft, &loopRight })
        p->clear();

    const auto* sample = m.loadedSample.load();

    if (sample == nullptr)
        return;

    const auto width = getWidth();
    const auto height = getHeight();
    const auto middle = height * 0.5f;
    // Limited to the loaded data as well as the mapping's length.
    const auto length = juce::jmin (m.length.load(), sample->getLength());
    const auto vs = overview.getVisibleStart(), ve = overview.getVisibleEnd();
    // Samples per column: a window of 0..1001 over 200 pixels gives 1000 / 200 = 5, which reaches
    // peakModeSamplesPerPixel.
    const auto t = std::abs (ve - vs - 1) / (double) width;
    peakMode = t >= peakModeSamplesPerPixel;

    const auto& leftData = sample->left;
    // A mono sample draws its one channel as both left and right.
    const auto& rightData = sample->right.isEmpty() ? sample->left : sample->right;
    const auto outputMode = m.outputmode.load();
    const auto gain = m.normalizesample.load() >= 0.5f ? m.normalizeGain.load() : 1.0f;
    const auto zoom = overview.getAmplitudeZoom();

    wholeLeft.startNewSubPath (0.0f, middle);
    wholeRight.startNewSubPath (0.0f, middle);
    playedLeft.startNewSubPath ((float) xs, middle);
    playedRight.startNewSubPath ((float) xs, middle);
    loopLeft.startNewSubPath ((float) xls, middle);
    loopRight.startNewSubPath ((float) xls, middle);

    auto isMarkerColumn = [&] (int i) { return i == xls || i == xs || i == xe || i == xle; };

    for (int i = 0; i < width; ++i)
    {
        // Zoomed out, only odd columns are measured, each over 2t samples. Marker columns and the
        // columns just after them are kept, so the played and loop paths start and end on their
        // markers.
        if (peakMode && (i % 2) == 0 && ! isMarkerColumn (i) && ! isMarkerColumn (i - 1))
            continue;

        // Index of the column's first sample, rounded to the nearest.
        const auto first = (int) std::floor (i * t + vs + 0.5);
        float left = 0.0f, right = 0.0f;

        if (peakMode)
        {
            // At most 100 samples per column, so a long sample zoomed out costs O(width).
            const auto last = juce::jmin (length, (int) std::floor (first + juce::jmin (2.0 * t, 100.0) + 0.5));

            // Peak mode keeps each channel's largest absolute value over the span.
            for (int j = juce::jmax (0, first); j < last; ++j)
            {
                left = juce::jmax (left, std::abs (sampleAt (leftData, j)));
                right = juce::jmax (right, std::abs (sampleAt (rightData, j)));
            }
        }
        else
        {
            // Zoomed in, the column covers about t samples clamped to the data. Each channel takes
            // its extreme value on the side of its sum's sign.
            const auto from = juce::jlimit (0, length, first);
            const auto to = juce::jmin (length - 1, (int) std::floor (from + t + 0.5));

            auto valueOf = [&] (const juce::Array<float>& data)
            {
                float sum = 0.0f, highest = 0.0f, lowest = 0.0f;

                for (int j = from; j <= to; ++j)
                {
                    const auto v = sampleAt (data, j);
                    sum += v;
                    highest = juce::jmax (highest, v);
                    lowest = juce::jmin (lowest, v);
                }

                // For 0.2, -0.5 and -0.1 the sum is -0.4, so the column shows -0.5; a span with a
                // non-negative sum shows its highest value.
                return sum < 0.0f ? lowest : highest;
            };

            left = valueOf (leftData);
            right = valueOf (rightData);
        }

        // Normalization gain is applied after measuring, and is 1 when normalization is off.
        left *= gain;
        right *= gain;

        // Output mode 2 shows the right channel in both rows, and mode 1 shows the left.
        if (outputMode == 2)
            left = right;
        else if (outputMode == 1)
            right = left;

        // Positive values rise above the middle: height 200, value 0.5 and zoom 1 give 100 - 50 =
        // 50.
        const auto yl = (float) (height / 2 - (int) (left * zoom * middle));
        const auto yr = (float) (height / 2 - (int) (right * zoom * middle));

        wholeLeft.lineTo ((float) i, yl);
        wholeRight.lineTo ((float) i, yr);

        // The loop and played paths take only the columns between their own markers.
        if (i >= xls && i <= xle)
        {
            loopLeft.lineTo ((float) i, yl);
            loopRight.lineTo ((float) i, yr);
        }

        if (i >= xs && i <= xe)
        {
            playedLeft.lineTo ((float) i, yl);
            playedRight.lineTo ((float) i, yr);
        }
    }

    // Each path returns to the middle at its end column. In peak mode it also runs back to its
    // start column and is passed with the height to mirrorWaveformPath, and drawPaths fills it.
    auto finish = [&] (juce::Path& p, int startX, int endX)
    {
        p.lineTo ((float) endX, middle);

        if (peakMode)
        {
            p.lineTo ((float) startX, middle);
            mirrorWaveformPath (p, (float) height);
        }
    };

    finish (wholeLeft, 0, width);
    finish (wholeRight, 0, width);
    finish (playedLeft, xs, xe);
    finish (playedRight, xs, xe);
    finish (loopLeft, xls, xle);
    finish (loopRight, xls, xle);
}

void KivWaveformComponent::drawPaths (juce::Graphics& g, KivMapping& m)
{
    // Every colour below derives from the shown pad's colour.
    const auto c = waveformColour (sampler.getPad (pad).colour);

    auto draw = [&] (const juce::Path& p, juce::Colour colour)
    {
        // Empty paths and an empty clip region draw nothing.
        if (p.isEmpty() || g.getClipBounds().isEmpty())
            return;

        g.setColour (colour);

        // Peak shapes are filled only; curves are stroked, then filled with a half-alpha
        // contrasting tint.
        if (peakMode)
        {
            g.fillPath (p);
            return;
        }

        g.strokePath (p, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        g.setColour (colour.withMultipliedAlpha (0.5f).contrasting (0.1f));
        g.fillPath (p);
    };

    // The slice page draws only the whole-sample paths, faintly, without the played and loop
    // paths.
    if (sliceDisplay)
    {
        const auto faint = c.darker (0.1f).withAlpha ((juce::uint8) 0x80).withMultipliedSaturation (0.5f);
        draw (wholeLeft, faint);
        draw (wholeRight, faint);
        return;
    }

    // The whole sample is dim, and the played span between the markers is stronger; the left
    // channel is a little darker than the right.
    const auto whole = c.withAlpha ((juce::uint8) 0x33).withMultipliedSaturation (0.1f);
    draw (wholeLeft, whole);
    draw (wholeRight, whole);
    draw (playedLeft, c.darker (0.1f).withAlpha ((juce::uint8) 0x66));
    draw (playedRight, c.withAlpha ((juce::uint8) 0x66));

    // Loop paths are drawn only while looping is on.
    if (m.loopenabled.load() > 0.5f)
    {
        const auto k = c.brighter (0.1f).contrasting (0.01f);
        draw (loopLeft, k.brighter (0.2f).withAlpha ((juce::uint8) 0x4c));
        draw (loopRight, k.brighter (0.1f).withAlpha ((juce::uint8) 0x4c));
    }
}

//==============================================================================
void KivWaveformComponent::mouseDown (const juce::MouseEvent& e)
{
    // Drag tracking in the overview starts again on every press.
    overview.lastHorizontalDrag = 0;

    const juce::ScopedLock lock (sampler.getLock());

    // With no sample or while loading, a press neither plays nor opens the menu.
    if (sampler.isLoading() || getMapping().length.load() <= 0)
        return;

    if (e.mods.isRightButtonDown())
    {
        // The menu result arrives later; the SafePointer drops it if the view is deleted before
        // then.
        juce::Component::SafePointer<KivWaveformComponent> safe (this);
        createSampleMenu().showMenuAsync (juce::PopupMenu::Options()
                                              .withTargetComponent (this)
                                              .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 })
                                              .withMinimumWidth (300),
                                          [safe] (int result)
                                          {
                                              if (safe != nullptr)
                                                  safe->sampleMenuResult (result);
                                          });
        return;
    }

    // Velocity falls from 1 at the top to 0 at the bottom: height 200 and y 50 give 0.75. jmax
    // keeps a zero height from dividing by zero.
    const auto h = juce::jmax (1, getHeight());
    const auto velocity = juce::jlimit (0.0f, 1.0f, 1.0f - e.position.y / (float) h);
    sampler.getKeyboardState().noteOn (sampler.getPad (pad).midikey.load(), velocity);
}

void KivWaveformComponent::mouseUp (const juce::MouseEvent&)
{
    // Sent on every release, even when the press played no note.
    sampler.getKeyboardState().noteOff (sampler.getPad (pad).midikey.load(), 0.0f);
    // Vertical drag tracking in the overview is reset on release.
    overview.lastVerticalDrag = 0;
}

void KivWaveformComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    {
        // The lock is held only for this check, in its own scope, and is released before the drag
        // moves the window.
        const juce::ScopedLock lock (sampler.getLock());

        if (sampler.isLoading() || ! overview.hasWindow())
            return;
    }

    overview.dragVisibleRange (e, *this);
    repaint();
}

void KivWaveformComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const juce::ScopedLock lock (sampler.getLock());

    const auto length = getMapping().length.load();

    // A sideways wheel (no vertical motion) is not a zoom.
    if (sampler.isLoading() || length <= 0 || ! overview.hasWindow() || wheel.deltaY == 0.0f)
        return;

    // Wheel up passes 0.95 and wheel down 1.05 to the overview, around the pointer's column.
    overview.zoomAround ((int) e.position.x, wheel.deltaY > 0.0f ? 0.95 : 1.05, length);
    rebuildPathOnNextPaint();
    repaint();
}

//==============================================================================
juce::PopupMenu KivWaveformComponent::createSampleMenu()
{
    auto& m = getMapping();
    // Counts as truncated when the start is trimmed above 0 or the end is trimmed below 1.
    const auto truncated = m.truncatestart.load() > 0.0f || m.truncateend.load() < 1.0f;

    juce::PopupMenu menu;
    // Greyed out when the markers (or, for saving, the window) span fewer than two samples.
    menu.addItem (truncate, "Truncate Sample", SaveSampleTruncated::canTruncate (m));

    // Undo is offered only while the mapping is truncated.
    if (truncated)
        menu.addItem (undoTruncate, "Undo Truncate Sample...");

    menu.addItem (normalize, "Normalize", true, m.normalizesample.load() >= 0.5f);
    menu.addItem (reverse, "Reverse", true, m.reversenabled.load() >= 0.5f);
    // Both labels are padded with trailing spaces.
    menu.addItem (saveSample,
                  truncated ? "Save and use truncated sample..." + juce::String::repeatedString (" ", 12)
                            : "Save and use sample..." + juce::String::repeatedString (" ", 16),
                  ! SaveSampleTruncated::isWindowTooShort (m));
    menu.addSeparator();

    juce::PopupMenu::Item hint;
    hint.itemID = info;
    auto text = std::make_unique<KivInfoTextComponent> ("CTRL + Drag -> Snap to Zero-Crossings");
    text->setBounds (0, 0, 200, 40);
    // release() hands the component to the item's reference-counted pointer, which owns it from
    // then on.
    hint.customComponent = text.release();
    menu.addItem (hint);
    return menu;
}

void KivWaveformComponent::setMappingParameter (const juce::String& stem, float value)
{
    // An unknown parameter ID is ignored; a found one is set through the host, so the host sees
    // the change.
    if (auto* parameter = params.getParameter (makeMappingParameterId (stem, pad, mapping)))
        parameter->setValueNotifyingHost (value);
}

void KivWaveformComponent::sampleMenuResult (int result)
{
    // Zero means the menu was dismissed.
    if (result <= 0)
        return;

    auto& m = getMapping();

    switch (result)
    {
        case normalize:
            // Toggles the flag: off becomes 1, and on becomes 0.
            setMappingParameter (MappingStem::normalizeSample, m.normalizesample.load() < 0.5f ? 1.0f : 0.0f);
            break;
        case reverse:
            setMappingParameter (MappingStem::reverseEnabled, m.reversenabled.load() < 0.5f ? 1.0f : 0.0f);
            break;
        case truncate:
            saver.truncate (pad, mapping);
            break;
        case undoTruncate:
            saver.undoTruncate (pad, mapping);
            break;
        case saveSample:
            saver.saveSample (pad, mapping, m, *this);
            break;
        default:
            break;
    }
}

//==============================================================================
bool KivWaveformComponent::isInterestedInDragSource (const SourceDetails& details)
{
    // Only kit views accept internal drags, and kit and sfz descriptions are refused there too.
    return kitView && ! isKitOrSfz (details.description.toString());
}

void KivWaveformComponent::setDragHover (bool hover)
{
    dragHover = hover;
    repaint();
}

void KivWaveformComponent::itemDragEnter (const SourceDetails&) { setDragHover (true); }
void KivWaveformComponent::itemDragExit (const SourceDetails&) { setDragHover (false); }
void KivWaveformComponent::fileDragEnter (const juce::StringArray&, int, int) { setDragHover (true); }
void KivWaveformComponent::fileDragExit (const juce::StringArray&) { setDragHover (false); }
void KivWaveformComponent::textDragEnter (const juce::String&, int, int) { setDragHover (true); }
void KivWaveformComponent::textDragExit (const juce::String&) { setDragHover (false); }

bool KivWaveformComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only the first dragged file is checked.
    return ! files.isEmpty() && KivDropFiles::hasAudioExtension (KivDropFiles::pathOf (files[0]));
}

void KivWaveformComponent::itemDropped (const SourceDetails& details)
{
    dropSamplePath (details.description.toString());
}

void KivWaveformComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // With no files the path is empty, and the judge decides what happens to it.
    dropSamplePath (files.isEmpty() ? juce::String() : KivDropFiles::pathOf (files[0]));
}

void KivWaveformComponent::dropSamplePath (const juce::String& path)
{
    // Preview is turned off on every drop, including drops that are refused.
    sampler.sendActionMessage (Message::disablePreview);

    // Only a file that can be a sample becomes the mapping's sample: anything else dragged in (a
    // folder, a FIFO, an empty or unreadable file, a made-up text) would leave the mapping
    // silent. The owner's judge also tells the user why.
    if (kitView && KivDropFiles::judge (acceptSample, path))
    {
        // A new undo transaction makes the assignment one undoable step.
        params.undoManager.beginNewTransaction();
        params.assignSampleToMapping (pad, mapping, path);
    }

    setDragHover (false);
}

void KivWaveformComponent::textDropped (const juce::String& text, int, int)
{
    sampler.sendActionMessage (Message::disablePreview);

    if (kitView)
    {
        params.undoManager.beginNewTransaction();
        // The loader's result is not used here.
        loadRegionListText (text, params, pad, mapping);
    }

    setDragHover (false);
}

bool KivWaveformComponent::loadRegionListText (const juce::String& text, Params& p, int padIndex, int mappingIndex)
{
    // Static, so it can be called without a view.
    return KivRegionList::loadRegionListText (text, p, padIndex, mappingIndex);
}
