/*
 * Builds the strip once, placing each control at a fixed spot and binding those with a parameter
 * stem. setPadAndMapping and refresh point the bindings at the shown pad and mapping, re-read the
 * sample length, and reset visibility and the beat count. BEATS has no parameter: it is derived
 * from the BPM field and the sample's seconds, and writes BPM back when edited.
 */
#include "editor/padeditor/KivSampleSettings.h"

#include "editor/padeditor/IKivRepaintCallback.h"
#include "editor/shell/KivDrawingUtilities.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

using namespace KivConstants;

namespace
{
    constexpr int aknGranular = 3; // combo id of "AK4I", the granular algorithm
}

KivSampleSettings::KivSampleSettings (Params& p, IKivSampler& s, IKivRepaintCallback& callback)
    : params (p), sampler (s), repaintCallback (callback), bindings (p)
{
    pitchCaption = createCaptionLabel ("pitch", "PITCH");
    grainCaption = createCaptionLabel ("grain", "GRAIN");
    modeCaption = createCaptionLabel ("mode", "MODE");
    fadeCaption = createCaptionLabel ("fade", "FADE");
    velocityStartCaption = createCaptionLabel ("velocity start", "VEL S");
    velocityEndCaption = createCaptionLabel ("velocity end", "VEL E");

    // Item ids start at 1, so SOFT, CRISP and AK4I get ids 1 to 3, which matches aknGranular.
    stretchMode.addItemList ({ "SOFT", "CRISP", "AK4I" }, 1);
    stretchMode.onChange = [this] { updateControlVisibility(); };

    tempoCaption.setText ("BPM", juce::dontSendNotification);
    tempoCaption.setColour (juce::Label::textColourId, juce::Colour (0xffbb4539));
    tempoCaption.setJustificationType (juce::Justification::centredRight);

    // An invisible switch over the tempo caption: a click flips between BPM and BEATS.
    captionToggle.setAlpha (0.0f);
    // The toggle is bound to no parameter, so flipping it changes only which caption and field
    // show.
    captionToggle.onClick = [this] { updateControlVisibility(); };

    beatsBox.setRange (0.0, 200.0, 0.1);
    // Editing BEATS sets BPM. Setting BPM from any source recomputes BEATS without notification,
    // so the pair does not loop.
    beatsBox.onValueChange = [this] { setBpmFromBeats(); };
    bpmBox.onValueChange = [this] { setBeatsFromBpm(); };

    roundRobin.addItemList ({ "ALWAYS", "RR CYCLE", "RR RAND" }, 1);
    roundRobin.textColour = juce::Colour (0xff488c9b);
    loopMode.addItemList ({ "NORMAL", "PING PONG" }, 1);

    velocityStart.setRange (0.0, 127.0, 1.0);
    velocityEnd.setRange (0.0, 127.0, 1.0);
    velocityStart.onValueChange = [this] { repaintViews(); };
    velocityEnd.onValueChange = [this] { repaintViews(); };
    reverse.onStateChange = [this] { repaintViews(); };
    normalize.onClick = [this] { repaintViews(); };

    // A change to tempo, ratio or pitch redraws the page's views through sliderValueChanged.
    for (auto* slider : { (juce::Slider*) &bpmBox, (juce::Slider*) &ratioBox, (juce::Slider*) &pitchBox })
        slider->addListener (this);

    // buttonClicked redraws too; for the fix switch it first swaps the ratio and BPM fields.
    for (auto* button : { (juce::Button*) &stretch, (juce::Button*) &fix, (juce::Button*) &formant, (juce::Button*) &loop })
        button->addListener (this);

    struct Row
    {
        juce::Component& control;
        juce::String stem; // of the mapping's parameter (the round-robin mode's is the pad's); none for a caption
        juce::Rectangle<int> bounds;
    };

    // One row a control, in the order they are added and bound. Controls that share a place are
    // shown one at a time; the invisible caption switch lies over the tempo caption.
    const Row rows[] = {
        { stretch, MappingStem::stretchEnabled, { 8, 8, 76, 26 } },
        { stretchMode, MappingStem::stretchMode, { 88, 8, 76, 26 } },
        { fix, MappingStem::stretchFixEnabled, { 168, 8, 32, 26 } },
        { tempoCaption, {}, { 204, 8, 50, 26 } },
        { captionToggle, {}, { 204, 8, 50, 26 } },
        { bpmBox, MappingStem::bpm, { 258, 8, 120, 26 } },
        { ratioBox, MappingStem::stretchFixFactor, { 258, 8, 120, 26 } },
        { beatsBox, {}, { 258, 8, 120, 26 } },
        { formant, MappingStem::preserveFormant, { 168, 38, 32, 26 } },
        { *pitchCaption, {}, { 204, 38, 50, 26 } },
        { pitchBox, MappingStem::offlinePitch, { 258, 38, 120, 26 } },
        { *grainCaption, {}, { 204, 38, 50, 26 } },
        { grainBox, MappingStem::stretchGrainSize, { 258, 38, 120, 26 } },
        { reverse, MappingStem::reverseEnabled, { 8, 68, 76, 26 } },
        { normalize, MappingStem::normalizeSample, { 88, 68, 110, 26 } },
        { *modeCaption, {}, { 204, 68, 50, 26 } },
        { roundRobin, PadStem::robin, { 258, 68, 120, 26 } },
        { loop, MappingStem::loopEnabled, { 8, 98, 76, 26 } },
        { loopMode, MappingStem::loopMode, { 88, 98, 110, 26 } },
        { *fadeCaption, {}, { 204, 98, 50, 26 } },
        { loopFade, MappingStem::loopFade, { 258, 98, 120, 26 } },
        { *velocityStartCaption, {}, { 8, 128, 76, 26 } },
        { velocityStart, MappingStem::velocityStart, { 88, 128, 110, 26 } },
        { *velocityEndCaption, {}, { 204, 128, 50, 26 } },
        { velocityEnd, MappingStem::velocityEnd, { 258, 128, 120, 26 } },
    };

    // Components added later lie in front, so the beats field covers the BPM field at the same
    // place. places keeps every bounds for resized.
    for (const auto& row : rows)
    {
        addAndMakeVisible (row.control);
        places.push_back ({ &row.control, row.bounds });

        if (row.stem.isNotEmpty())
            bindings.add (row.control, row.stem);
    }

    beatsBox.setVisible (false);
}

KivSampleSettings::~KivSampleSettings()
{
    // The attachments go before their controls.
    bindings.release();
}

std::unique_ptr<juce::Label> KivSampleSettings::createCaptionLabel (const juce::String& name, const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (name, text);
    label->setJustificationType (juce::Justification::centredRight);
    return label;
}

void KivSampleSettings::repaintViews()
{
    repaintCallback.repaintViews();
}

//==============================================================================
void KivSampleSettings::setPadAndMapping (int newPad, int newMapping)
{
    pad = newPad;
    mapping = newMapping;
    refresh();
}

void KivSampleSettings::refresh()
{
    // The length comes first because setBeatsFromBpm multiplies by it. The visibility step reads
    // the fix switch and the algorithm choice, so it runs after the bindings point at the new
    // mapping.
    sampleSeconds = getSampleSeconds();
    attachParameters();
    updateControlVisibility();
    setBeatsFromBpm();
}

void KivSampleSettings::attachParameters()
{
    bindings.bind ([this] (const juce::String& stem) {
        // The round-robin mode belongs to the pad, so only its id leaves out the mapping index.
        return stem == PadStem::robin ? makePadParameterId (stem, pad) : makeMappingParameterId (stem, pad, mapping);
    });
}

float KivSampleSettings::getSampleSeconds()
{
    // The mapping is read under the sampler's lock. While loading, and for an empty mapping or a
    // zero rate, the answer is 1 second.
    const juce::ScopedLock lock (sampler.getLock());

    if (sampler.isLoading())
        return 1.0f;

    const auto& m = sampler.getMapping (pad, mapping);
    const auto frames = m.length.load();
    const auto rate = m.sampleRate.load();

    if (frames <= 0 || rate <= 0)
        return 1.0f;

    auto factor = 1.0f;

    if (m.stretchenabled.load() > 0.0f)
    {
        const auto tempo = params.hostTempo.load();
        // Fixed stretch uses the ratio; tempo stretch uses bpm / host tempo. E.g. 88200 frames at
        // 44100 Hz, 120 BPM and a host tempo of 60 give a factor of 2, so 88200 / (44100 * 2) = 1
        // second.
        factor = m.stretchfixenabled.load() >= 0.5f ? m.stretchfixfactor.load()
                                                    : (tempo > 0.0f ? m.bpm.load() / tempo : 1.0f);
    }

    // A factor of nothing (no tempo, a zero ratio) would make the length infinite.
    if (factor <= 0.0f)
        factor = 1.0f;

    return (float) frames / ((float) rate * factor);
}

void KivSampleSettings::updateControlVisibility()
{
    const auto fixed = fix.getToggleState();
    const auto beats = captionToggle.getToggleState();

    // Fixed mode shows RATIO in place of the tempo field. Otherwise BPM shows and, with BEATS
    // chosen, the beats field lies over it.
    ratioBox.setVisible (fixed);
    bpmBox.setVisible (! fixed);
    beatsBox.setVisible (beats && ! fixed);
    tempoCaption.setText (fixed ? "RATIO" : (beats ? "BEATS" : "BPM"), juce::dontSendNotification);

    // The granular algorithm uses a grain size; the others use pitch and formant, which share the
    // same places.
    const auto granular = stretchMode.getSelectedId() == aknGranular;
    grainBox.setVisible (granular);
    grainCaption->setVisible (granular);
    pitchBox.setVisible (! granular);
    pitchCaption->setVisible (! granular);
    formant.setVisible (! granular);
    // paint draws the stretch bracket to the formant switch or, when that is hidden, to the grain
    // caption, so the strip must be redrawn.
    repaint();
}

void KivSampleSettings::setBeatsFromBpm()
{
    // The BPM field shows the parameter; the model's copy is written by a listener that may run
    // after the field's own, so the field is the tempo that was just set. Double precision: the
    // beat count of a long sample at a fractional tempo must not drift.
    const auto bpm = bpmBox.getValue();
    // E.g. 2 seconds at 120 BPM: 2 / 60 * 120 = 4 beats. There is no notification, so the BEATS
    // handler does not write BPM back.
    beatsBox.setValue ((double) sampleSeconds * (1.0 / 60.0) * bpm, juce::dontSendNotification);
}

void KivSampleSettings::setBpmFromBeats()
{
    // Guards the division. getSampleSeconds never gives 0, so this holds only before the first
    // refresh.
    if (sampleSeconds <= 0.0f)
        return;

    // E.g. 4 beats over 2 seconds: 4 * 60 / 2 = 120 BPM. It is sent synchronously, so the BPM
    // field's listeners run before this returns.
    bpmBox.setValue (beatsBox.getValue() * 60.0 / (double) sampleSeconds, juce::sendNotificationSync);
}

void KivSampleSettings::sliderValueChanged (juce::Slider*)
{
    repaintViews();
}

void KivSampleSettings::buttonClicked (juce::Button* button)
{
    if (button == &fix)
        updateControlVisibility();

    repaintViews();
}

//==============================================================================
void KivSampleSettings::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    fillPanelBackground (g, getLocalBounds());

    // The bracket runs down from the middle of the stretch switch to the formant row, then right
    // to just short of the formant switch or the grain caption.
    const auto cx = (float) (stretch.getX() + stretch.getWidth() / 2);
    const auto my = (float) (formant.getY() + formant.getHeight() / 2);
    const auto targetX = (float) (formant.isVisible() ? formant.getX() : grainCaption->getX());

    juce::Path bracket;
    bracket.startNewSubPath (cx, (float) stretch.getBottom() + 4.1f);
    bracket.lineTo (cx, my);
    bracket.lineTo (targetX - 4.1f, my);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.strokePath (bracket, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (0xb2565656));
    // The frame starts 2 px left of the strip and ends 2 px right of it, so only its top and
    // bottom edges land inside.
    g.drawRect (juce::Rectangle<float> (-2.0f, 0.0f, w + 4.0f, h), 1.0f);
}

void KivSampleSettings::resized()
{
    for (const auto& [control, bounds] : places)
        control->setBounds (bounds);
}
