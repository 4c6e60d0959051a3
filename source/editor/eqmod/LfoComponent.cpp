/*
 * Builds the LFO page: six controls plus a modulation ring laid over RATE, each reporting any
 * change through the callback's lfoChanged. setPadAndMapping must run before the controls mean
 * anything, because only it creates the parameter attachments and points the ring at a mapping.
 * Until then, the controls are unbound.
 */
#include "editor/eqmod/LfoComponent.h"

#include "editor/eqmod/KivModulationTexts.h"
#include "editor/shell/ParamAttachments.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"

LfoComponent::LfoComponent (Params& p, ILfoChangedCallback& c, IKivSampler& s)
    : params (p), callback (&c), sampler (s), rateModulation (p)
{
    const juce::StringArray shapes { "TRIANGLE", "SINE", "SQUARE", "SAW", "S & H", "NOISE" };
    // Item ids run 1..6 in this order, since a JUCE combo box reserves id 0 for no selection.
    for (int i = 0; i < shapes.size(); ++i)
        waveform.addItem (shapes[i], i + 1);

    rate.setTextBoxIsEditable (false);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &waveform, &rate, &phase, &delay, &sync, &trigger, &rateModulation })
        addAndMakeVisible (c);

    rateModulation.colour = juce::Colour (0xffae2012);

    // One lambda serves every control, so all six report a change the same way, through the
    // callback held as a pointer.
    const auto changed = [this] { callback->lfoChanged(); };
    waveform.onChange = changed;
    rate.onValueChange = changed;
    phase.onValueChange = changed;
    delay.onValueChange = changed;
    sync.onClick = changed;
    trigger.onClick = changed;

    setAlpha (0.8f);
}

LfoComponent::~LfoComponent()
{
    // Each attachment is released before the control it listens to is destroyed.
    triggerAttachment.reset();
    syncAttachment.reset();
    delayAttachment.reset();
    phaseAttachment.reset();
    rateAttachment.reset();
    waveformAttachment.reset();
}

void LfoComponent::setPadAndMapping (int pad, int mapping)
{
    using namespace KivConstants::MappingStem;
    padIndex = pad;
    mappingIndex = mapping;

    const auto id = [pad, mapping] (const juce::String& stem) { return makeMappingParameterId (stem, pad, mapping); };

    // Destination 9 is the "LFO Rate" entry of the destination list, so the ring targets this
    // mapping's LFO rate.
    rateModulation.setModulationTarget (&sampler.getMapping (pad, mapping), id (lfoRate), pad, mapping,
                                        KivModulationTexts::lfoRateDestination);

    ParamAttachments attachments { params };
    // Each old attachment is released before its replacement is created, so a control is never
    // bound to two mappings' parameters at once.
    waveformAttachment.reset();
    waveformAttachment = attachments.createComboBoxAttachment (id (lfoWaveform), waveform);
    rateAttachment.reset();
    rateAttachment = attachments.createSliderAttachment (id (lfoRate), rate);
    phaseAttachment.reset();
    phaseAttachment = attachments.createSliderAttachment (id (lfoPhase), phase);
    delayAttachment.reset();
    delayAttachment = attachments.createSliderAttachment (id (lfoDelay), delay);
    syncAttachment.reset();
    syncAttachment = attachments.createButtonAttachment (id (lfoSync), sync);
    triggerAttachment.reset();
    triggerAttachment = attachments.createButtonAttachment (id (lfoTrigger), trigger);

    repaint();
}

void LfoComponent::resized()
{
    waveform.setBounds (180, 70, 120, 26);
    sync.setBounds (waveform.getRight() + 8, waveform.getY(), 72, 26);
    rate.setBounds (sync.getRight() + 10, 36, 76, 94);
    trigger.setBounds (rate.getRight() + 10, waveform.getY(), 72, 26);
    phase.setBounds (trigger.getRight() + 10, rate.getY(), 76, 94);
    delay.setBounds (phase.getRight() + 10, rate.getY(), 76, 94);
    // The ring takes RATE's exact bounds so it is drawn over the knob.
    rateModulation.setBounds (rate.getBounds());
}
