/*
 * Builds the LO-FI page's knobs and switches, binds each to its pad parameter at a fixed position
 * through addRows, then groups knobs under the two switches. The destructor detaches them before
 * the members go.
 */
#include "editor/pads/LoFiComponent.h"

#include "model/KivConstants.h"

LoFiComponent::LoFiComponent (Params& p)
    : KivEffectPage (p),
      analog (makeKnob ("ANALOG", 0xff005f73)),
      timing (makeKnob ("TIMING", 0xff005f73)),
      sampleRateSwitch (makeSwitch()),
      sampleRate (makeKnob ("SR", 0xff005f73)),
      bitSwitch (makeSwitch()),
      bits (makeKnob ("BITS", 0xff005f73)),
      compand (makeKnob ("COMPAND", 0xff005f73)),
      jitter (makeKnob ("JITTER", 0xffbb3e03)),
      hiss (makeKnob ("HISS", 0xffbb3e03))
{
    using namespace KivConstants;

    // Each row pairs a control with its pad parameter stem and its bounds; the list order differs
    // from the left-to-right order of the bounds (ANALOG and TIMING sit leftmost but come last).
    addRows ({
        { *sampleRateSwitch, PadStem::sampleRateEnabled, { 168, 108, 56, 26 } },
        { *sampleRate, PadStem::sampleRate, { 224, 74, 76, 94 } },
        { *bitSwitch, PadStem::bitEnabled, { 312, 108, 56, 26 } },
        { *bits, PadStem::bit, { 368, 74, 76, 94 } },
        { *compand, PadStem::companding, { 444, 74, 76, 94 } },
        { *jitter, PadStem::jitter, { 532, 74, 76, 94 } },
        { *hiss, PadStem::hiss, { 608, 74, 76, 94 } },
        { *analog, PadStem::analog, { 4, 74, 76, 94 } },
        { *timing, PadStem::timing, { 80, 74, 76, 94 } },
    });

    // The sample-rate switch gets only the SR knob; the bit switch gets both BITS and COMPAND.
    addSwitch (*sampleRateSwitch, { sampleRate.get() });
    addSwitch (*bitSwitch, { bits.get(), compand.get() });
}

LoFiComponent::~LoFiComponent()
{
    // Runs in the destructor body, so it happens while every knob and switch member still exists.
    detachAll();
}
