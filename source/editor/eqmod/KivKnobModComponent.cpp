/*
 * Draws a modulation ring over one knob: a translucent band for how far the mapping's matrix slots
 * can move this destination and, while the mapping plays, a grey band for the current offset.
 * Parameter listeners on the slot parameters only set an atomic flag. The timer runs only while
 * the ring shows and calls tick on the message thread, which recomputes the cached ranges,
 * rechecks every 32 ticks whether any slot targets this destination, and repaints. paint draws
 * from getBands, which combines the cached ranges, the knob's own value and the mapping's live
 * values. Nothing is drawn until setModulationTarget has given a mapping.
 */
#include "editor/eqmod/KivKnobModComponent.h"

#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

KivKnobModComponent::KivKnobModComponent (Params& p)
    : params (p), timer (*this, timerPeriodMs, [this] { tick(); })
{
    // Passes every click through to the knob underneath, children included.
    setInterceptsMouseClicks (false, false);
    // Shown again: the first tick counts the targeting slots too, whatever changed meanwhile.
    timer.onStart = [this] { tickCounter = 0; };
}

KivKnobModComponent::~KivKnobModComponent()
{
    // Unregisters from Params so no listener pointer outlives the component; it does nothing if
    // the ring was never targeted.
    removeParameterListeners();
}

template <typename Function>
void KivKnobModComponent::forEachMatrixId (Function&& function) const
{
    using namespace KivConstants::MappingStem;

    // Each id is built from the current padIndex and mappingIndex, so the same call before and
    // after they change reaches different parameters.
    for (const auto* stems : { &matrixSource, &matrixDestination, &matrixIntensity })
        for (const auto& stem : *stems)
            function (makeMappingParameterId (stem, padIndex, mappingIndex));
}

void KivKnobModComponent::setModulationTarget (KivMapping* newMapping, const juce::String& newParameterId,
                                               int pad, int newMappingIndex, int newDestination)
{
    // Must run before padIndex and mappingIndex change, because removal rebuilds the ids from the
    // old pair.
    removeParameterListeners();

    mapping = newMapping;
    parameterId = newParameterId;
    // Clamped so the array lookups in getBands stay in range; a destination past the end becomes
    // the last one.
    destination = juce::jlimit (0, KivMapping::numModulationDestinations - 1, newDestination);
    padIndex = pad;
    mappingIndex = newMappingIndex;

    forEachMatrixId ([this] (const juce::String& id) { params.addParameterListener (id, this); });
    // Lets removal know there are listeners to remove, which keeps it from running twice.
    listening = true;

    // The ranges are current at once; the targeted flag waits for the next check in tick.
    recomputeRanges();
}

void KivKnobModComponent::removeParameterListeners()
{
    if (! listening)
        return;

    forEachMatrixId ([this] (const juce::String& id) { params.removeParameterListener (id, this); });
    listening = false;
}

void KivKnobModComponent::parameterChanged (const juce::String&, float)
{
    // Any thread: only the flag. The timer recomputes and repaints on the message thread.
    dirty = true;
}

void KivKnobModComponent::recomputeRanges()
{
    // With no mapping the old ranges stay, but tick and getBands ignore them.
    if (mapping != nullptr)
        ranges = mapping->computeModulationRanges();
}

void KivKnobModComponent::tick()
{
    if (mapping == nullptr)
        return;

    // exchange clears the flag in the same step that reads it, so a change arriving during the
    // recompute raises it again for the next tick.
    if (dirty.exchange (false))
    {
        recomputeRanges();
        repaint();
    }

    // With 40 ms ticks this scans the slots about every 1.3 s; the counter is reset to 0 on
    // showing, so the first tick always scans.
    if (tickCounter++ % targetCheckTicks == 0)
    {
        bool nowTargeted = false;
        for (const auto& slotDestination : mapping->matrixdestination)
            nowTargeted = nowTargeted || slotDestination.load() == destination;

        if (nowTargeted != targeted)
        {
            targeted = nowTargeted;
            repaint();
        }
    }

    const bool nowPlaying = mapping->playPosition.load (std::memory_order_relaxed) > 0;

    // One repaint after play stops removes the live band.
    if (playing && ! nowPlaying)
        repaint();

    playing = nowPlaying;

    // While playing and targeted the ring repaints on every tick, about 25 times a second, to
    // follow the live value.
    if (playing && targeted)
        repaint();
}

KivKnobModComponent::Bands KivKnobModComponent::getBands() const
{
    Bands bands;

    if (mapping == nullptr || ! targeted)
        return bands;

    const auto d = destination;
    const auto scale = mapping->modulationScale[d];
    const auto display = mapping->modulationDisplayScale[d];
    const auto u = params.getParameterValue (parameterId);

    bands.visible = true;
    bands.value = u;
    // Range edges in knob units: value 0.5, display 1, upper 0.25 and scale 1 give hi 0.75. Only
    // the top is clamped; paint draws a negative edge at the ring's start.
    bands.hi = juce::jmin (u + display * ranges.upper[d] / scale, 1.0f);
    bands.lo = juce::jmin (u + display * ranges.lower[d] / scale, 1.0f);

    if (playing)
    {
        // The voice's display values are valid only while a voice is linked to the mapping.
        const bool linked = mapping->modulationSource.load (std::memory_order_relaxed) != nullptr;
        // With no voice linked, the live band has zero length at the knob value.
        const auto m = linked ? display * mapping->liveModulation[d].load (std::memory_order_relaxed) / scale : 0.0f;
        bands.live = true;
        bands.liveEnd = juce::jlimit (0.0f, 1.0f, u + m);
    }

    return bands;
}

void KivKnobModComponent::paint (juce::Graphics& g)
{
    const auto bands = getBands();
    if (! bands.visible)
        return;

    const auto side = (float) juce::jmin (getWidth(), getHeight());
    // A square of 0.72 of the shorter side, centred in the bounds: 72 by 72 for a 100 px side.
    const auto x = (float) (getWidth() / 2) - 0.36f * side;
    const auto y = (float) (getHeight() / 2) - 0.36f * side;
    const auto size = 0.72f * side;

    // Knob values 0..1 map to -2.355..2.355 radians clockwise from 12 o'clock, so 0.5 points
    // straight up; any value below 0 sits at the start.
    const auto angle = [] (float value) { return value < 0.0f ? -2.355f : angleOf (value); };

    juce::Path range;
    // 0.88 leaves only the outer 12% of the radius as the ring.
    range.addPieSegment (x, y, size, size, angle (bands.hi), angle (bands.lo), 0.88f);
    // Keeps the target colour's RGB and sets alpha to 0x80.
    g.setColour (juce::Colour ((colour.getARGB() & 0xffffffu) | 0x80000000u));
    g.fillPath (range);

    if (bands.live)
    {
        juce::Path live;
        live.addPieSegment (x, y, size, size, angle (bands.value), angle (bands.liveEnd), 0.88f);
        g.setColour (juce::Colour (0xccbbbbbb));
        g.fillPath (live);
    }
}
