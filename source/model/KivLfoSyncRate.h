#pragma once

#include <juce_core/juce_core.h>

/** Tempo-synced LFO division for an "LFO Rate  " value.

    On entry `value` holds the rate parameter's value (0..1), which picks one of 32 divisions
    from "16/1" down to "1/16T". On return `label` holds the division's text and `value` the
    rate in Hz at `bpm`. For a value outside the table `label` is empty and `value` unchanged.

    Shared by the rate text of the mapping tree, the voice start and the editor's LFO overlay,
    so all three agree on the rate. Allocates only the label; safe on any thread.
*/
void getLfoSyncRate (juce::String& label, float& value, float bpm);

/** The rate of getLfoSyncRate without the label: the same Hz for the same value and tempo, and
    `value` unchanged outside the table. Allocates nothing, so the voice start can use it on the
    audio thread.
*/
float getLfoSyncRateHz (float value, float bpm) noexcept;
