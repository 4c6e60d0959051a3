#pragma once

#include <juce_core/juce_core.h>

class LoadedSample;
class KivMapping;

/** The name a pad shows when it has none of its own, from its first mapping's sample: "Missing
    Sample", the read error, or the sample's file name without its extension. */
juce::String getPadDisplayName (const LoadedSample* sample, bool missing);

/** The same, for the mapping that names the pad. */
juce::String getPadDisplayName (const KivMapping& mapping);

/** The General MIDI drum names that pads 0..54 take, in pad order; later pads get no name. */
const juce::StringArray& getGeneralMidiDrumNames();
