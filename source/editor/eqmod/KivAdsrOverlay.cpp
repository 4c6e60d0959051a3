/*
 * Draws an ADSR envelope over the waveform by stepping a private KivAdsrEnvelope once per pixel
 * column, then stroking the values with a faint tint above them. Listener ids are built from
 * stems() and the current pad and mapping indices. parameterChanged only sets an atomic flag,
 * which the timer's flushPendingRepaint turns into a repaint. buildCurve reads the mapping under
 * the sampler's lock, sets the step rate from KivOverlayTimeScale before loading the values, and
 * walks forward, or backward for a reversed sample. The derived class swaps in a modulation
 * envelope's stems, values and colour.
 */
#include "editor/eqmod/KivAdsrOverlay.h"

#include "editor/eqmod/IKivWaveformWindow.h"
#include "editor/eqmod/KivOverlayTimeScale.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

#include <cmath>

namespace
{
    // Repaints asked for from other threads are picked up this often.
    constexpr int repaintPollMs = 30;

    // A drawing walk never steps more than this, whatever a damaged window asks for: the
    // envelope is constant long before.
    constexpr int maxSkipSteps = 1 << 22;

    float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }
}

KivAdsrOverlay::KivAdsrOverlay (IKivSampler& s, Params& p, IKivWaveformWindow& w)
    : sampler (s), params (p), window (w), timer (*this, repaintPollMs, [this] { flushPendingRepaint(); })
{
    drawingEnvelope.setSampleRate (11.0f);
}

KivAdsrOverlay::~KivAdsrOverlay()
{
    // The listening flag makes this a no-op when a derived destructor has already removed its own
    // listeners.
    KivAdsrOverlay::removeParameterListeners();
}

const juce::StringArray& KivAdsrOverlay::stems() const
{
    using namespace KivConstants::MappingStem;
    static const juce::StringArray list { ampShape, ampAttack, ampHold, ampDecay, ampSustain, ampRelease };
    return list;
}

void KivAdsrOverlay::forEachId (const std::function<void (const juce::String&)>& function) const
{
    // The ids come from the virtual stems() and from padIndex and mappingIndex as they are at the
    // time of the call.
    for (const auto& stem : stems())
        function (makeMappingParameterId (stem, padIndex, mappingIndex));
}

void KivAdsrOverlay::removeParameterListeners()
{
    // The listening flag keeps adds and removes balanced: a repeated call does nothing.
    if (! listening)
        return;

    forEachId ([this] (const juce::String& id) { params.removeParameterListener (id, this); });
    listening = false;
}

void KivAdsrOverlay::addParameterListeners()
{
    if (listening)
        return;

    forEachId ([this] (const juce::String& id) { params.addParameterListener (id, this); });
    listening = true;
}

void KivAdsrOverlay::setPadAndMapping (int pad, int mapping)
{
    // Listeners are removed before the indices change, because the ids are rebuilt from the
    // current indices.
    removeParameterListeners();
    padIndex = pad;
    mappingIndex = mapping;
    addParameterListeners();
    repaint();
}

void KivAdsrOverlay::parameterChanged (const juce::String&, float)
{
    // Any thread: no message, no lock, no paint here.
    dirty = true;
}

void KivAdsrOverlay::flushPendingRepaint()
{
    // exchange reads and clears the flag in one step, so a change made after the read stays
    // pending for the next tick.
    if (dirty.exchange (false))
        repaint();
}

void KivAdsrOverlay::startDrawingEnvelope (float shape, float attack, float hold, float decay, float sustain, float release)
{
    // A damaged kit may hold values outside 0..1 or NaN: draw them clamped.
    const auto clamp01 = [] (float v) { return juce::jlimit (0.0f, 1.0f, finiteOr (v, 0.0f)); };
    drawingEnvelope.start (clamp01 (shape), clamp01 (attack), clamp01 (hold), clamp01 (decay), clamp01 (sustain), clamp01 (release));
    // flat is judged on the unclamped attack and sustain; no attack with full sustain makes
    // buildCurve draw nothing.
    flat = attack == 0.0f && sustain == 1.0f;
}

void KivAdsrOverlay::updateFromMapping (const KivMapping& m)
{
    startDrawingEnvelope (m.ampshape, m.ampattack, m.amphold, m.ampdecay, m.ampsustain, m.amprelease);
}

juce::Colour KivAdsrOverlay::getEnvelopeColour() const
{
    return juce::Colour (0xffbbbbbb);
}

juce::Path KivAdsrOverlay::buildCurve (bool& drawn, juce::Path& tint)
{
    drawn = false;
    tint.clear();
    juce::Path curve;

    const juce::ScopedLock lock (sampler.getLock());

    if (sampler.isLoading())
        return curve;

    const auto& mapping = sampler.getMapping (padIndex, mappingIndex);
    const auto& pad = sampler.getPad (padIndex);
    const int w = getWidth();
    const auto h = (float) getHeight();

    KivOverlayTimeScale scale;
    // An empty sample, or a scale that cannot be computed for this width, draws nothing.
    if (mapping.length.load() <= 0 || ! scale.compute (mapping, pad, window, w))
        return curve;

    // The step rate must be set before updateFromMapping starts the envelope.
    drawingEnvelope.setSampleRate (scale.stepRate);
    updateFromMapping (mapping);

    if (flat)
        return curve;

    // Value 0 sits at 99% of the height and value 1 at 2%; with h = 100, a value of 0.5 maps to y
    // = 50.5.
    const auto yOf = [h] (float value) { return h * (0.99f - 0.97f * value); };
    const bool reversed = mapping.reversenabled.load() >= 0.5f;

    // The part of the envelope that lies outside the view is stepped through, so the left edge
    // continues the curve where the envelope has got to. Once it sustains nothing changes.
    const auto skip = [&] (double position, double target, double step)
    {
        // The sign of step picks the direction. For example, start sample 0, visible start 1000
        // and 10 samples per pixel take up to 100 steps before the first column.
        for (int n = 0; n < maxSkipSteps && (step > 0 ? position < target : position > target); ++n)
        {
            if (drawingEnvelope.stage == KivAdsrEnvelope::sustainStage)
                break;
            drawingEnvelope.nextValue (true);
            position += step;
        }
    };

    if (! reversed)
    {
        skip ((double) scale.startSample, (double) window.getVisibleStart(), scale.samplesPerPixel);
        // The curve starts on the bottom edge at the sample's start column, then takes one
        // envelope step per column up to the right edge.
        curve.startNewSubPath ((float) scale.startX, h);
        for (int i = juce::jmax (0, scale.startX); i < w; ++i)
            curve.lineTo ((float) i, yOf (drawingEnvelope.nextValue (true)));
    }
    else
    {
        // When reversed, the envelope starts at the sample's end and walks leftward from endX to
        // column 0.
        skip ((double) scale.endSample, (double) window.getVisibleEnd(), -scale.samplesPerPixel);
        curve.startNewSubPath ((float) scale.endX, h);
        for (int i = juce::jmin (w, scale.endX); i >= 0; --i)
            curve.lineTo ((float) i, yOf (drawingEnvelope.nextValue (true)));
    }

    // The tint closes the curve up to the top edge, so it fills the area above the curve.
    tint = curve;
    if (! reversed)
    {
        tint.lineTo ((float) w, 0.0f);
        tint.lineTo ((float) scale.startX, 0.0f);
    }
    else
    {
        tint.lineTo (0.0f, 0.0f);
        tint.lineTo ((float) scale.endX, 0.0f);
    }
    tint.closeSubPath();

    drawn = true;
    return curve;
}

void KivAdsrOverlay::paint (juce::Graphics& g)
{
    bool drawn = false;
    juce::Path tint;
    const auto curve = buildCurve (drawn, tint);

    if (! drawn)
        return;

    g.setColour (juce::Colour (0xb2bbbbbb));
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The stroke above uses one fixed colour; only the tint takes getEnvelopeColour, with its
    // alpha replaced by 0x0d.
    g.setColour (juce::Colour ((getEnvelopeColour().getARGB() & 0xffffffu) | 0x0d000000u));
    g.fillPath (tint);
}

//==============================================================================
KivAdsrOverlayMapping::KivAdsrOverlayMapping (IKivSampler& s, Params& p, IKivWaveformWindow& w, const juce::String& n)
    : KivAdsrOverlay (s, p, w), number (n)
{
}

KivAdsrOverlayMapping::~KivAdsrOverlayMapping()
{
    // Removes the envelope listeners while stems() still resolves to this class; the base
    // destructor then finds listening false.
    KivAdsrOverlayMapping::removeParameterListeners();
}

const juce::StringArray& KivAdsrOverlayMapping::stems() const
{
    using namespace KivConstants::MappingStem;
    static const juce::StringArray one { env1Shape, env1Attack, env1Hold, env1Decay, env1Sustain, env1Release };
    static const juce::StringArray two { env2Shape, env2Attack, env2Hold, env2Decay, env2Sustain, env2Release };
    // Any number other than "1" selects the second envelope's stems.
    return number == "1" ? one : two;
}

void KivAdsrOverlayMapping::removeParameterListeners() { KivAdsrOverlay::removeParameterListeners(); }
void KivAdsrOverlayMapping::addParameterListeners() { KivAdsrOverlay::addParameterListeners(); }

void KivAdsrOverlayMapping::updateFromMapping (const KivMapping& m)
{
    if (number == "1")
        startDrawingEnvelope (m.env1shape, m.env1attack, m.env1hold, m.env1decay, m.env1sustain, m.env1release);
    else
        startDrawingEnvelope (m.env2shape, m.env2attack, m.env2hold, m.env2decay, m.env2sustain, m.env2release);
}

juce::Colour KivAdsrOverlayMapping::getEnvelopeColour() const
{
    return juce::Colour (number == "1" ? 0xffae2012 : 0xffee9b00);
}
