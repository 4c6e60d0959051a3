/*
 * Lets the user drag a mapping's fade-in and fade-out lengths on top of the waveform overview. Two
 * triangular handles along the top mark where the fade-in ends and where the fade-out starts;
 * dragging one writes the matching normalised parameter, and paint redraws the fade shapes from
 * the mapping's live values. showMapping chooses the pad and mapping and moves the listeners on
 * the two fade parameters to them, and the destructor undoes that registration. Painting and
 * pressing hold the sampler's lock while they read the mapping.
 */
#include "editor/padeditor/KivFadeInOutOverlay.h"

#include "editor/padeditor/KivSamplePosition.h"
#include "editor/padeditor/KivWaveformOverviewComponent.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

using namespace KivConstants;

KivFadeInOutOverlay::KivFadeInOutOverlay (IKivSampler& s, Params& p, KivWaveformOverviewComponent& o)
    : sampler (s), params (p), overview (o)
{
}

KivFadeInOutOverlay::~KivFadeInOutOverlay()
{
    // Any queued async update and both parameter listeners are dropped, so nothing calls back into
    // this object once it is gone.
    cancelPendingUpdate();
    removeParameterListeners();
}

KivMapping& KivFadeInOutOverlay::getMapping() const
{
    return sampler.getMapping (pad, mapping);
}

void KivFadeInOutOverlay::showMapping (int newPad, int newMapping)
{
    // Listeners are removed under the old pair's ids before the pair changes, since the ids are
    // built from pad and mapping.
    removeParameterListeners();
    pad = newPad;
    mapping = newMapping;
    addParameterListeners();
    repaint();
}

void KivFadeInOutOverlay::addParameterListeners()
{
    params.addParameterListener (makeMappingParameterId (MappingStem::fadeIn, pad, mapping), this);
    params.addParameterListener (makeMappingParameterId (MappingStem::fadeOut, pad, mapping), this);
}

void KivFadeInOutOverlay::removeParameterListeners()
{
    params.removeParameterListener (makeMappingParameterId (MappingStem::fadeIn, pad, mapping), this);
    params.removeParameterListener (makeMappingParameterId (MappingStem::fadeOut, pad, mapping), this);
}

bool KivFadeInOutOverlay::canEdit() const
{
    return ! sampler.isLoading() && getMapping().length.load() > 0 && overview.hasWindow();
}

KivFadeInOutOverlay::Geometry KivFadeInOutOverlay::geometry() const
{
    auto& m = getMapping();
    const auto length = m.length.load();
    const auto s = KivSamplePosition::of (m.start.load(), length);
    const auto e = KivSamplePosition::of (m.end.load(), length);

    Geometry g;
    // A fade value of 1 spans half the played region: start sample 1000, end 3000 and fade-in 0.5
    // give 0.5 × 0.5 × 2000 = 500 samples, so the fade-in ends at sample 1500.
    g.fadeInLength = (int) (m.fadein.load() * 0.5f * (float) (e - s));
    g.fadeOutLength = (int) (m.fadeout.load() * 0.5f * (float) (e - s));
    g.startX = overview.sampleToX (s);
    g.endX = overview.sampleToX (e);
    g.fadeInEndX = overview.sampleToX (s + g.fadeInLength);
    g.fadeOutStartX = overview.sampleToX (e - g.fadeOutLength);
    return g;
}

juce::Rectangle<int> KivFadeInOutOverlay::getFadeInHandle() const
{
    return { geometry().fadeInEndX, 0, handleSize, handleSize };
}

juce::Rectangle<int> KivFadeInOutOverlay::getFadeOutHandle() const
{
    // The fade-out handle lies left of its column and the fade-in handle right of its own, so at
    // zero fades both stay inside the played region.
    return { geometry().fadeOutStartX - handleSize, 0, handleSize, handleSize };
}

bool KivFadeInOutOverlay::hitTest (int x, int y)
{
    // Without samples or a window the handles have no place; everything reaches the view below.
    const auto onHandle = getMapping().length.load() > 0 && overview.hasWindow()
                          && (getFadeInHandle().contains (x, y) || getFadeOutHandle().contains (x, y));
    setMouseCursor (onHandle ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    return onHandle;
}

void KivFadeInOutOverlay::mouseDown (const juce::MouseEvent& e)
{
    const juce::ScopedLock lock (sampler.getLock());

    // Both grabs are cleared first, so a press refused by canEdit leaves nothing to drag. Where
    // the two boxes overlap, both can be grabbed, and one drag then moves both fades.
    fadeInGrabbed = fadeOutGrabbed = false;

    if (! canEdit())
        return;

    const auto p = e.getPosition();
    fadeInGrabbed = getFadeInHandle().contains (p);
    fadeOutGrabbed = getFadeOutHandle().contains (p);
}

void KivFadeInOutOverlay::setParameter (const juce::String& stem, float value)
{
    if (auto* parameter = params.getParameter (makeMappingParameterId (stem, pad, mapping)))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

void KivFadeInOutOverlay::mouseDrag (const juce::MouseEvent& e)
{
    if (! fadeInGrabbed && ! fadeOutGrabbed)
        return;

    auto& m = getMapping();
    const auto length = m.length.load();
    const auto start = m.start.load(), end = m.end.load();
    const auto span = end - start;

    // Crossed markers (end at or before start) have no played region to fade.
    if (span <= 0.0f || length <= 0 || ! overview.hasWindow())
        return;

    // The mouse column becomes a 0..1 position like start and end, and the formulas below invert
    // geometry: start 0.1, end 0.5 and the mouse at 0.2 give a fade-in of 2 × 0.1 / 0.4 = 0.5.
    // setParameter clamps the result to 0..1.
    const auto d = (float) overview.xToSample (e.x) / (float) length;

    if (fadeInGrabbed)
        setParameter (MappingStem::fadeIn, 2.0f * (d - start) / span);

    if (fadeOutGrabbed)
        setParameter (MappingStem::fadeOut, 2.0f * (end - d) / span);

    repaint();
}

void KivFadeInOutOverlay::mouseUp (const juce::MouseEvent&)
{
    fadeInGrabbed = fadeOutGrabbed = false;
}

void KivFadeInOutOverlay::paint (juce::Graphics& g)
{
    const juce::ScopedLock lock (sampler.getLock());

    if (! canEdit())
        return;

    const auto geo = geometry();
    const auto faint = juce::Colour (0x33bbbbbb), set = juce::Colour (0x80ae2012);
    const auto s = (float) handleSize;

    const auto in = getFadeInHandle().toFloat();
    juce::Path inHandle;
    inHandle.addTriangle (in.getX(), 0.0f, in.getX() + s, 0.0f, in.getX(), s);
    // A fade shorter than one sample draws its handle faint.
    g.setColour (geo.fadeInLength < 1 ? faint : set);
    g.fillPath (inHandle);

    const auto out = getFadeOutHandle().toFloat();
    juce::Path outHandle;
    outHandle.addTriangle (out.getX() + s, 0.0f, out.getX(), 0.0f, out.getX() + s, s);
    g.setColour (geo.fadeOutLength < 1 ? faint : set);
    g.fillPath (outHandle);

    const auto h = (float) getHeight();
    juce::Path shapes;

    // Each fade is a triangle hanging from the top edge: it runs from its marker's column down to
    // half height, with its long edge along the top out to the handle's column.
    if (geo.fadeInLength > 0)
        shapes.addTriangle ((float) geo.startX, h / 2.0f, (float) geo.fadeInEndX, 0.0f, (float) geo.startX, 0.0f);

    if (geo.fadeOutLength > 0)
        shapes.addTriangle ((float) geo.fadeOutStartX, 0.0f, (float) geo.endX, h / 2.0f, (float) geo.endX, 0.0f);

    g.setColour (getFadeColour());
    g.fillPath (shapes);
}
