/*
 * Builds the parameters that no host sees and adds them to a processor, in the order its callers
 * run addPad and addPresetStepParameters; that order sets each parameter's index in the processor.
 * Each mapping of a pad becomes one group holding one parameter per catalogue mapping row, built
 * from a per-row Shape that is made once and shared. LFO rate and matrix intensity rows also get
 * text forms of their own. These look up a neighbouring parameter through treeState each time a
 * text is asked for, so they follow changes without being rebuilt.
 */
#include "model/params/KivMappingParameterLayout.h"

#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivLfoSyncRate.h"
#include "model/params/KivParamIds.h"
#include "model/params/KivFieldParameters.h"
#include "model/params/KivParameterTextForms.h"

namespace
{
    namespace Forms = KivParameterTextForms;
    namespace Stem = KivConstants::MappingStem;
    namespace Catalogue = KivFieldCatalogue;

    // paddedLeft only pads numbers shorter than two digits: 3 gives "03", 12 stays "12", and 123
    // stays "123".
    juce::String twoDigits (int number)
    {
        return juce::String (number).paddedLeft ('0', 2);
    }

    // The destination stem of the matrix slot whose intensity has that stem; its text shows
    // semitones while the slot modulates Tune.
    const juce::String* destinationOfIntensity (const juce::String& intensityStem)
    {
        // Matrix intensity and matrix destination stems are matched by slot index, so both arrays
        // must list their slots in the same order.
        for (size_t slot = 0; slot < Stem::matrixIntensity.size(); ++slot)
            if (Stem::matrixIntensity[slot] == intensityStem)
                return &Stem::matrixDestination[slot];

        // No slot matched: the intensity row gets no own forms and uses its Shape's forms.
        return nullptr;
    }
}

int KivMappingParameterLayout::parametersPerMapping()
{
    return (int) Catalogue::mappingRows().size();
}

int KivMappingParameterLayout::numMappingParameters()
{
    // With the header's 64 pads and 8 mappings, 88 rows give 64 × 8 × 88 = 45 056 parameters.
    return KivKitShape::numPads * KivKitShape::mappingsPerPad * parametersPerMapping();
}

int KivMappingParameterLayout::numParameters()
{
    // The two extra parameters are the preset-step switches added by addPresetStepParameters.
    return numMappingParameters() + 2;
}

KivMappingParameterLayout::KivMappingParameterLayout (KivParameterFactory& factoryToUse,
                                                      ITreeStateWrapper& treeStateToUse,
                                                      const std::atomic<float>& hostTempoToRead)
    : factory (factoryToUse), treeState (treeStateToUse), hostTempo (hostTempoToRead)
{
}

void KivMappingParameterLayout::addPad (juce::AudioProcessor& processor, int pad)
{
    for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
        processor.addParameterGroup (createMappingGroup (pad, mapping));
}

void KivMappingParameterLayout::addPresetStepParameters (juce::AudioProcessor& processor)
{
    // release() hands ownership to the processor; presetdown is added first, so its index is one
    // below presetup's.
    processor.addParameter (factory.createBoolParameter (KivConstants::GlobalStem::presetDown, "Preset Previous", false, {}, {}).release());
    processor.addParameter (factory.createBoolParameter (KivConstants::GlobalStem::presetUp, "Preset Next", false, {}, {}).release());
}

std::unique_ptr<juce::AudioProcessorParameterGroup> KivMappingParameterLayout::createMappingGroup (int pad, int mapping)
{
    // Made once per process and shared by every mapping of every instance: the rows' ranges and
    // forms are stateless.
    static const auto rowShapes = []
    {
        // Each Shape stores its position in this vector, so rowShapes[i] is the Shape of
        // mappingRows()[i] below.
        std::vector<std::unique_ptr<const KivMappingParameter::Shape>> shapes;

        for (const auto& row : Catalogue::mappingRows())
        {
            auto forms = KivFieldParameters::statelessForms (row.parameter);
            shapes.push_back (std::make_unique<const KivMappingParameter::Shape> ((int) shapes.size(), row.parameter,
                                                                               std::move (forms.floatToText),
                                                                               std::move (forms.textToFloat),
                                                                               std::move (forms.intToText)));
        }

        return shapes;
    }();

    // The identifier uses the raw numbers and the name uses the mapping from 01: pad 3, mapping 0
    // give "mappings3 0" and "Mappings 3 01".
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("mappings" + juce::String (pad) + " " + juce::String (mapping),
                                                                       "Mappings " + juce::String (pad) + " " + twoDigits (mapping + 1),
                                                                       " | ");
    const auto& rows = Catalogue::mappingRows();

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        std::unique_ptr<KivMappingParameter::OwnForms> ownForms;

        // Only float rows carry these forms.
        if (row.parameter.text == Catalogue::Text::lfoRate)
            ownForms.reset (new KivMappingParameter::OwnForms { lfoRateText (pad, mapping), {} });

        if (row.parameter.text == Catalogue::Text::matrixIntensity)
            if (const auto* destinationStem = destinationOfIntensity (row.stem))
                ownForms.reset (new KivMappingParameter::OwnForms { matrixIntensityText (*destinationStem, pad, mapping),
                                                                    matrixIntensityValue (*destinationStem, pad, mapping) });

        // OwnForms holds only float text functions, so own forms only make sense on float rows.
        jassert (ownForms == nullptr || row.parameter.kind == Catalogue::Kind::floating);
        group->addChild (factory.createMappingParameter (makeMappingParameterId (row.stem, pad, mapping), *rowShapes[i],
                                                         pad, mapping, std::move (ownForms)));
    }

    return group;
}

KivParameterFactory::FloatToText KivMappingParameterLayout::lfoRateText (int pad, int mapping) const
{
    // The lambda keeps references to treeState and hostTempo, so both must outlive the parameter
    // that holds it. A missing lfosync parameter, or one whose normalised value is 0.5 or below,
    // shows the free rate.
    return [&state = treeState, &tempo = hostTempo, pad, mapping] (float v, int) -> juce::String
    {
        const auto* sync = state.getParameter (makeMappingParameterId (Stem::lfoSync, pad, mapping));

        if (sync == nullptr || sync->getValue() <= 0.5f)
            return Forms::lfoFreeRateText (v);

        juce::String label;
        // rate is a copy of v; only the label is returned.
        float rate = v;
        getLfoSyncRate (label, rate, tempo.load (std::memory_order_relaxed));
        return label;
    };
}

namespace
{
    int currentDestination (ITreeStateWrapper& state, const juce::String& destinationStem, int pad, int mapping)
    {
        const auto* destination = state.getParameter (makeMappingParameterId (destinationStem, pad, mapping));
        // Converts the normalised value to the destination's units and truncates it, so a stored
        // 2.0 gives destination 2. A missing parameter counts as destination 0.
        return destination != nullptr ? (int) destination->convertFrom0to1 (destination->getValue()) : 0;
    }
}

KivParameterFactory::FloatToText KivMappingParameterLayout::matrixIntensityText (const juce::String& destinationStem,
                                                                                 int pad, int mapping) const
{
    // destinationStem refers to an entry of Stem::matrixDestination, and the destination is read
    // on every call.
    return [&state = treeState, &destinationStem, pad, mapping] (float v, int)
    {
        return Forms::matrixIntensityText (v, currentDestination (state, destinationStem, pad, mapping));
    };
}

KivParameterFactory::TextToFloat KivMappingParameterLayout::matrixIntensityValue (const juce::String& destinationStem,
                                                                                  int pad, int mapping) const
{
    return [&state = treeState, &destinationStem, pad, mapping] (const juce::String& text)
    {
        // Text is parsed with the same current destination that formatting uses, so a shown text
        // reads back to its value.
        return Forms::matrixIntensityValue (text, currentDestination (state, destinationStem, pad, mapping));
    };
}
