#pragma once

#include "model/KivKitShape.h"
#include "model/params/ITreeStateWrapper.h"
#include "model/params/KivParameterFactory.h"

#include <atomic>

/** Builds the parameters of the second tree, which no host sees, from the mapping rows of the field catalogue: one per row for each of
    the 8 mappings of each of the 64 pads (one group per mapping), then the two preset-step switches
    ("presetdown", then "presetup"); every one non-automatable. The count follows the catalogue,
    so a new mapping setting is a row there and nothing here.

    Two text forms depend on other state: the LFO rate shows a tempo division while the
    mapping's "lfosync" is on (at the host tempo read from `hostTempo`), and a matrix intensity
    shows semitones while its slot's destination is Tune. Both look their neighbour parameter
    up through `treeState` whenever a text is asked for, so the store must outlive the trees.
*/
class KivMappingParameterLayout
{
public:
    /** One per mapping row of the field catalogue. */
    static int parametersPerMapping();
    static int numMappingParameters();
    static int numParameters();

    KivMappingParameterLayout (KivParameterFactory& factory,
                               ITreeStateWrapper& treeState,
                               const std::atomic<float>& hostTempo);

    /** Adds the 8 mapping groups of one pad to the processor that carries the second tree. */
    void addPad (juce::AudioProcessor& processor, int pad);

    /** Adds "presetdown", then "presetup", outside any group. */
    void addPresetStepParameters (juce::AudioProcessor& processor);

private:
    std::unique_ptr<juce::AudioProcessorParameterGroup> createMappingGroup (int pad, int mapping);

    KivParameterFactory::FloatToText lfoRateText (int pad, int mapping) const;
    KivParameterFactory::FloatToText matrixIntensityText (const juce::String& destinationStem, int pad, int mapping) const;
    KivParameterFactory::TextToFloat matrixIntensityValue (const juce::String& destinationStem, int pad, int mapping) const;

    KivParameterFactory& factory;
    ITreeStateWrapper& treeState;
    const std::atomic<float>& hostTempo;
};
