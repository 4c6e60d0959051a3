/*
 * Draws the mapping's LFO over the waveform view with its own KivLfo, restarted on every paint.
 * The LFO first steps through the columns between the time scale's start sample and the visible
 * edge, then takes one step per pixel column. buildCurve reads the mapping's LFO parameters and
 * the time scale, and returns false whenever no curve can be drawn. paint draws the panel and
 * title, then the curve and its tint when buildCurve succeeds. The LFO controls sit in the lower
 * panel, and only that panel takes clicks.
 */
#include "editor/eqmod/KivLfoOverlay.h"

#include "editor/eqmod/IKivWaveformWindow.h"
#include "editor/eqmod/KivOverlayTimeScale.h"
#include "editor/eqmod/KivVerticalTitle.h"
#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/platform/KivBoundedRandom.h"
#include "engine/dsp/KivRandom.h"
#include "interfaces/IKivSampler.h"
#include "model/KivLfoSyncRate.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/params/Params.h"

#include <cmath>

namespace
{
    // A random seed in the C library's range (never negative), drawn through the bounded
    // helper: the generator multiplies it on unsigned integers.
    int32_t randomSeed() { return (int32_t) KivBoundedRandom::nextBelow (0x7fffffff); }

    // A drawing walk never steps more than this, whatever a damaged window asks for.
    constexpr int maxLfoSkipSteps = 1 << 22;

    // NaN and infinities read as 0; other values are clamped to 0..1.
    float clamp01 (float value) noexcept { return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f; }
}

KivLfoOverlay::KivLfoOverlay (IKivSampler& s, Params& p, IKivWaveformWindow& w)
    : sampler (s), params (p), window (w), drawingLfo (randomSeed()), controls (p, *this, s)
{
    addAndMakeVisible (controls);
}

KivLfoOverlay::~KivLfoOverlay() = default;

void KivLfoOverlay::setPadAndMapping (int pad, int mapping)
{
    padIndex = pad;
    mappingIndex = mapping;
    controls.setPadAndMapping (pad, mapping);
    repaint();
}

void KivLfoOverlay::lfoChanged()
{
    repaint();
}

bool KivLfoOverlay::hitTest (int, int y)
{
    // Only the lower panel takes clicks; above it they fall through.
    return y > window.controlsTop();
}

void KivLfoOverlay::resized()
{
    const int top = window.controlsTop();
    // The controls fill the lower panel from controlsTop down.
    controls.setBounds (14, top, getWidth(), getHeight() - top);
}

bool KivLfoOverlay::buildCurve (juce::Path& curve, juce::Path& tint, float& rateHz, float& columnsPerCycle)
{
    // Outputs are cleared first, so a false return never leaves an old curve behind.
    curve.clear();
    tint.clear();
    rateHz = 0.0f;
    columnsPerCycle = 0.0f;

    const auto& mapping = sampler.getMapping (padIndex, mappingIndex);
    const auto& pad = sampler.getPad (padIndex);
    const int w = getWidth();

    KivOverlayTimeScale scale;
    if (! scale.compute (mapping, pad, window, w))
        return false;

    const auto f = scale.stepRate;
    // The LFO runs at the time scale's step rate, so each step below advances it by one column.
    drawingLfo.setSampleRate (f);

    // Every paint starts the LFO afresh at the marker; the random shapes get a new seed.
    KivRandom::next (drawingLfo.seed);
    drawingLfo.heldValue = KivRandom::bipolar (drawingLfo.seed);
    drawingLfo.delayCounter = 0;
    drawingLfo.fadeLevel = 0.0f;
    const auto next = randomSeed();
    // The seed is never left at zero.
    drawingLfo.seed = next != 0 ? next : 12;

    const auto rateValue = clamp01 (mapping.lforate.load());
    // The free rate is cubic in the knob: 0 gives 0.1 Hz, 0.5 about 7.6 Hz, and 1 gives 60 Hz.
    rateHz = mapping.lfosync.load() > 0.5f ? getLfoSyncRateHz (rateValue, params.hostTempo.load())
                                           : 0.1f + 59.9f * rateValue * rateValue * rateValue;

    drawingLfo.setPhase (clamp01 (mapping.lfophase.load()));

    // Written so that NaN fails as well, since any comparison with NaN is false.
    if (! (rateHz > 0.0f) || ! std::isfinite (rateHz))
        return false;

    // Set before the next check, so tests see it even when the curve is refused. With f 100 and 20
    // Hz this gives 5 columns per cycle; 20 / 100 = 0.2 exceeds 0.1, so the curve is refused.
    columnsPerCycle = f / rateHz;
    if (rateHz / f > maxCyclesPerColumn)
        return false;

    const auto delay = clamp01 (mapping.lfodelay.load());
    // The delay knob is squared before it reaches the LFO.
    const auto delayArgument = delay * delay;
    const auto shape = mapping.lfowaveform.load();
    const auto step = [&] { return drawingLfo.nextValue (shape, rateHz, delayArgument); };

    const auto waveformHeight = std::trunc (window.getWaveformHeight());
    // Maps -1..1 from waveformHeight - 10 up to 10, with +1 at the top; for height 200, the value
    // 0 lands at 100.
    const auto yOf = [waveformHeight] (float value) { return waveformHeight - 10.0f + (20.0f - waveformHeight) * (0.5f * value + 0.5f); };
    const bool reversed = mapping.reversenabled.load() >= 0.5f;

    if (! reversed)
    {
        double position = scale.startSample;
        // Steps once per column's worth of samples until the visible start, so the drawn part has
        // the phase it would have there; capped by maxLfoSkipSteps.
        for (int n = 0; n < maxLfoSkipSteps && position < window.getVisibleStart(); ++n, position += scale.samplesPerPixel)
            step();

        curve.startNewSubPath ((float) scale.startX, waveformHeight * 0.5f);
        // Columns left of the component are skipped when startX is negative.
        for (int i = juce::jmax (0, scale.startX); i < w; ++i)
            curve.lineTo ((float) i, yOf (step()));
    }
    else
    {
        double position = scale.endSample;
        // When reversed, the walk starts at endSample and runs backward, and the curve is drawn
        // right to left.
        for (int n = 0; n < maxLfoSkipSteps && position > window.getVisibleEnd(); ++n, position -= scale.samplesPerPixel)
            step();

        curve.startNewSubPath ((float) scale.endX, (float) ((int) waveformHeight / 2));
        for (int i = juce::jmin (w, scale.endX); i >= 0; --i)
            curve.lineTo ((float) i, yOf (step()));
    }

    // The tint is the curve closed back to the middle line at the edge it runs toward.
    tint = curve;
    tint.lineTo (reversed ? 0.0f : (float) w, waveformHeight * 0.5f);
    tint.closeSubPath();
    return true;
}

void KivLfoOverlay::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int top = window.controlsTop();

    fillPanelBackground (g, { 0, top, w, h - top });

    // Held through buildCurve, so the mapping and pad are read under the sampler's lock.
    const juce::ScopedLock lock (sampler.getLock());

    // While loading, or with an empty mapping, only the background shows.
    if (sampler.isLoading() || sampler.getMapping (padIndex, mappingIndex).length.load() <= 0)
        return;

    drawVerticalTitle (g, "LFO", juce::Rectangle<int> (0, top, w, h - top).toFloat());

    juce::Path curve, tint;
    float rateHz = 0.0f, columnsPerCycle = 0.0f;
    if (! buildCurve (curve, tint, rateHz, columnsPerCycle))
        return;

    g.setColour (juce::Colour (0xb2bbbbbb));
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0x1aae2012));
    g.fillPath (tint);

    g.setColour (juce::Colour (0xb2565656));
    // Drawn 2 px past both sides, so only the top and bottom lines show.
    g.drawRect (-2, top, w + 4, h - top, 1);
}
