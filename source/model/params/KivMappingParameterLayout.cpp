#include "model/params/KivMappingParameterLayout.h"

#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivLfoSyncRate.h"
#include "model/params/KivParamIds.h"
#include "model/params/KivParameterTextForms.h"

namespace
{
    namespace Forms = KivParameterTextForms;
    namespace Stem = KivConstants::MappingStem;
    using FloatToText = KivParameterFactory::FloatToText;
    using TextToFloat = KivParameterFactory::TextToFloat;
    using IntToText = KivParameterFactory::IntToText;

    enum class Kind { floating, integer, boolean };

    // Value-to-text forms; `library` leaves the parameter kind's own conversion in place.
    enum class Text
    {
        library, squaredGainDecibel, bipolar, semitoneStep, fineTune, percent, twoDecimal,
        signedSquareMillisecond, oneDecimalPercent, oneDecimal, wholeNumber, filterCutoff,
        highpassCutoff, lfoRate, square, switchNumber, holdTime
    };

    enum class Value
    {
        library, squaredGainDecibel, bipolar, semitoneStep, fineTune, percentParse,
        signedSquareMillisecond, cutoffFrequency, holdTime
    };

    struct Row
    {
        const juce::String& stem;
        const char* literal;   // trailing blanks belong to the name hosts and documents know
        Kind kind;
        float minimum, maximum, interval, defaultValue;
        Text text;
        Value value;
    };

    constexpr auto F = Kind::floating;
    constexpr auto I = Kind::integer;
    constexpr auto B = Kind::boolean;

    // The 64 named parameters of a mapping, in creation order; the 24 matrix parameters follow.
    const Row namedRows[] = {
        { Stem::start,             "Start ",               F, 0, 1, 0, 0,      Text::library,            Value::library },
        { Stem::end,               "End ",                 F, 0, 1, 0, 1,      Text::library,            Value::library },
        { Stem::fadeIn,            "Fade in ",             F, 0, 1, 0, 0,      Text::library,            Value::library },
        { Stem::fadeOut,           "Fade out ",            F, 0, 1, 0, 0,      Text::library,            Value::library },
        { Stem::loopStart,         "Loop Start ",          F, 0, 1, 0, 0,      Text::library,            Value::library },
        { Stem::loopEnd,           "Loop End  ",           F, 0, 1, 0, 1,      Text::library,            Value::library },
        { Stem::truncateStart,     "Truncate Start ",      F, 0, 1, 0, 0,      Text::library,            Value::library },
        { Stem::truncateEnd,       "Truncate End  ",       F, 0, 1, 0, 1,      Text::library,            Value::library },
        { Stem::volume,            "Volume  ",             F, 0, 1, 0, 0.5f,   Text::squaredGainDecibel, Value::squaredGainDecibel },
        { Stem::pan,               "Pan  ",                F, 0, 1, 0, 0.5f,   Text::bipolar,            Value::bipolar },
        { Stem::velocityStart,     "Velocity Start  ",     I, 0, 127, 1, 0,    Text::library,            Value::library },
        { Stem::velocityEnd,       "Velocity End  ",       I, 0, 127, 1, 127,  Text::library,            Value::library },
        { Stem::tune,              "Tune  ",               F, 0, 1, 0, 0.5f,   Text::semitoneStep,       Value::semitoneStep },
        { Stem::fineTune,          "Fine Tune  ",          F, 0, 1, 0, 0.5f,   Text::fineTune,           Value::fineTune },
        { Stem::phase,             "Phase  ",              B, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::channelSwitch,     "Channel Switch  ",     B, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::mono,              "Stereo Amount  ",      F, 0, 1, 0, 1,      Text::percent,            Value::percentParse },
        { Stem::outputMode,        "Output Mode  ",        I, 0, 2, 1, 0,      Text::library,            Value::library },
        { Stem::velocityIntensity, "Velocity Intensity  ", F, 0, 1, 0, 1,      Text::twoDecimal,         Value::library },
        { Stem::delay,             "Delay  ",              F, -1, 1, 0, 0,     Text::signedSquareMillisecond, Value::signedSquareMillisecond },
        { Stem::loopFade,          "Loop Fade  ",          F, 0, 1, 0, 0,      Text::oneDecimalPercent,  Value::library },
        { Stem::bpm,               "Bpm  ",                F, 30, 480, 0.1f, 120, Text::oneDecimal,      Value::library },
        { Stem::stretchEnabled,    "Stretch enabled  ",    B, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::stretchMode,       "Stretch mode  ",       I, 0, 2, 1, 0,      Text::library,            Value::library },
        { Stem::stretchGrainSize,  "Stretch Grain Size  ", I, 20, 6000, 1, 400, Text::wholeNumber,       Value::library },
        { Stem::offlinePitch,      "Offline Pitch  ",      F, -24, 24, 0.1f, 0, Text::oneDecimal,        Value::library },
        { Stem::preserveFormant,   "Preserve Formant  ",   B, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::reverseEnabled,    "Reverse enabled  ",    B, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::loopEnabled,       "Loop enabled  ",       B, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::loopMode,          "Loop mode  ",          I, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::normalizeSample,   "Normalized  ",         B, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::solo,              "Solo  ",               B, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::mute,              "Mute  ",               B, 0, 1, 1, 0,      Text::library,            Value::library },
        { Stem::stretchFixFactor,  "Stretch Factor  ",     F, 0.1f, 20, 0.01f, 1, Text::twoDecimal,      Value::library },
        { Stem::stretchFixEnabled, "Stretch Fix Enabled  ", B, 0, 1, 1, 0,     Text::library,            Value::library },
        { Stem::filterType,        "Filter Type  ",        I, 0, 4, 1, 0,      Text::library,            Value::library },
        { Stem::filterCutoff,      "Filter Cutoff  ",      F, 0, 1, 0, 1,      Text::filterCutoff,       Value::cutoffFrequency },
        { Stem::filterResonance,   "Filter Resonance  ",   F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::filterDrive,       "Filter Drive  ",       F, 0, 1, 0, 0.5f,   Text::twoDecimal,         Value::library },
        { Stem::highpassCutoff,    "HP Cutoff  ",          F, 0, 1, 0, 0,      Text::highpassCutoff,     Value::cutoffFrequency },
        { Stem::lfoWaveform,       "LFO Wave  ",           I, 0, 5, 1, 0,      Text::library,            Value::library },
        { Stem::lfoRate,           "LFO Rate  ",           F, 0, 1, 0, 0.5f,   Text::lfoRate,            Value::library },
        { Stem::lfoPhase,          "LFO Phase  ",          F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::lfoDelay,          "LFO Delay  ",          F, 0, 1, 0, 0,      Text::square,             Value::library },
        { Stem::lfoSync,           "LFO Sync  ",           B, 0, 1, 1, 0,      Text::switchNumber,       Value::library },
        { Stem::lfoTrigger,        "LFO Trig  ",           B, 0, 1, 1, 0,      Text::switchNumber,       Value::library },
        { Stem::ampShape,          "Amp Shape  ",          F, 0, 1, 0, 0.2f,   Text::twoDecimal,         Value::library },
        { Stem::ampAttack,         "Amp Attack  ",         F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::ampHold,           "Amp Hold ",            F, 0, 1, 0, 0,      Text::holdTime,           Value::holdTime },
        { Stem::ampDecay,          "Amp Decay ",           F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::ampSustain,        "Amp Sustain ",         F, 0, 1, 0, 1,      Text::twoDecimal,         Value::library },
        { Stem::ampRelease,        "Amp Release ",         F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::env1Shape,         "Env1 Shape  ",         F, 0, 1, 0, 0.2f,   Text::twoDecimal,         Value::library },
        { Stem::env1Attack,        "Env 1 Attack  ",       F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::env1Hold,          "Env 1 Hold ",          F, 0, 1, 0, 0,      Text::holdTime,           Value::holdTime },
        { Stem::env1Decay,         "Env 1 Decay ",         F, 0, 1, 0, 0.3f,   Text::twoDecimal,         Value::library },
        { Stem::env1Sustain,       "Env 1 Sustain ",       F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::env1Release,       "Env 1 Release ",       F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::env2Shape,         "Env2 Shape  ",         F, 0, 1, 0, 0.2f,   Text::twoDecimal,         Value::library },
        { Stem::env2Attack,        "Env 2 Attack  ",       F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::env2Hold,          "Env 2 Hold ",          F, 0, 1, 0, 0,      Text::holdTime,           Value::holdTime },
        { Stem::env2Decay,         "Env 2 Decay ",         F, 0, 1, 0, 0.5f,   Text::twoDecimal,         Value::library },
        { Stem::env2Sustain,       "Env 2 Sustain ",       F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
        { Stem::env2Release,       "Env 2 Release ",       F, 0, 1, 0, 0,      Text::twoDecimal,         Value::library },
    };

    constexpr int numNamedRows = (int) (sizeof (namedRows) / sizeof (namedRows[0]));
    static_assert (numNamedRows + 4 * KivKitShape::numMatrixSlots
                       == KivMappingParameterLayout::parametersPerMapping,
                   "every mapping has 64 named and 24 matrix parameters");

    template <juce::String (*form) (float)>
    FloatToText floatText()
    {
        return [] (float v, int) { return form (v); };
    }

    template <float (*form) (const juce::String&)>
    TextToFloat floatValue()
    {
        return [] (const juce::String& t) { return form (t); };
    }

    FloatToText statelessFloatText (Text text)
    {
        switch (text)
        {
            case Text::squaredGainDecibel:      return floatText<Forms::squaredGainDecibelText>();
            case Text::bipolar:                 return floatText<Forms::bipolarText>();
            case Text::semitoneStep:            return floatText<Forms::semitoneStepText>();
            case Text::fineTune:                return floatText<Forms::fineTuneText>();
            case Text::percent:                 return floatText<Forms::percentText>();
            case Text::twoDecimal:              return floatText<Forms::twoDecimalText>();
            case Text::signedSquareMillisecond: return floatText<Forms::signedSquareMillisecondText>();
            case Text::oneDecimalPercent:       return floatText<Forms::oneDecimalPercentText>();
            case Text::oneDecimal:              return floatText<Forms::oneDecimalText>();
            case Text::filterCutoff:            return floatText<Forms::filterCutoffText>();
            case Text::highpassCutoff:          return floatText<Forms::highpassCutoffText>();
            case Text::square:                  return floatText<Forms::squareText>();
            case Text::holdTime:                return floatText<Forms::holdTimeText>();
            case Text::library:
            case Text::lfoRate:
            case Text::wholeNumber:
            case Text::switchNumber:            break;
        }

        return {};
    }

    TextToFloat floatValueOf (Value value)
    {
        switch (value)
        {
            case Value::squaredGainDecibel:      return floatValue<Forms::squaredGainDecibelValue>();
            case Value::bipolar:                 return floatValue<Forms::bipolarValue>();
            case Value::semitoneStep:            return floatValue<Forms::semitoneStepValue>();
            case Value::fineTune:                return floatValue<Forms::fineTuneValue>();
            case Value::percentParse:            return floatValue<Forms::percentParseValue>();
            case Value::signedSquareMillisecond: return floatValue<Forms::signedSquareMillisecondValue>();
            case Value::cutoffFrequency:         return floatValue<Forms::cutoffFrequencyValue>();
            case Value::holdTime:                return floatValue<Forms::holdTimeValue>();
            case Value::library:                 break;
        }

        return {};
    }

    IntToText intText (Text text)
    {
        switch (text)
        {
            case Text::wholeNumber:  return [] (int v, int) { return Forms::wholeNumberText (v); };
            case Text::switchNumber: return [] (int v, int) { return Forms::switchNumberText (v); };
            default:                 return {};
        }
    }

    /** The stateless text functions of one row, made once and copied into every mapping. */
    struct RowForms
    {
        FloatToText floatToText;
        TextToFloat textToFloat;
        IntToText intToText;
    };

    std::vector<RowForms> makeRowForms()
    {
        std::vector<RowForms> forms;
        forms.reserve ((size_t) numNamedRows);

        for (const auto& row : namedRows)
            forms.push_back ({ statelessFloatText (row.text), floatValueOf (row.value), intText (row.text) });

        return forms;
    }

    juce::String twoDigits (int number)
    {
        return juce::String (number).paddedLeft ('0', 2);
    }

    constexpr bool notAutomatable = false;
}

KivMappingParameterLayout::KivMappingParameterLayout (KivParameterFactory& factoryToUse,
                                                      ITreeStateWrapper& treeStateToUse,
                                                      const std::atomic<float>& hostTempoToRead)
    : factory (factoryToUse), treeState (treeStateToUse), hostTempo (hostTempoToRead)
{
}

juce::AudioProcessorValueTreeState::ParameterLayout KivMappingParameterLayout::create()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
        addPad (layout, pad);

    addPresetStepParameters (layout);
    return layout;
}

void KivMappingParameterLayout::addPad (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int pad)
{
    const auto padNumber = twoDigits (pad + 1);

    for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
        layout.add (createMappingGroup (pad, mapping, padNumber));
}

void KivMappingParameterLayout::addPresetStepParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    layout.add (factory.createBoolParameter (KivConstants::GlobalStem::presetDown, "Preset Previous", false, {}, {}));
    layout.add (factory.createBoolParameter (KivConstants::GlobalStem::presetUp, "Preset Next", false, {}, {}));
}

std::unique_ptr<juce::AudioProcessorParameterGroup> KivMappingParameterLayout::createMappingGroup (int pad, int mapping,
                                                                                                   const juce::String& padNumber)
{
    // Made once per process: the forms are stateless, so every mapping shares copies of them.
    static const std::vector<RowForms> rowForms = makeRowForms();

    const auto nameSuffix = padNumber + " " + twoDigits (mapping + 1);

    auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("mappings" + juce::String (pad) + " " + juce::String (mapping),
                                                                       "Mappings " + juce::String (pad) + " " + twoDigits (mapping + 1),
                                                                       " | ");

    for (int i = 0; i < numNamedRows; ++i)
    {
        const auto& row = namedRows[i];
        const auto& forms = rowForms[(size_t) i];
        const auto id = makeMappingParameterId (row.stem, pad, mapping);
        const auto name = row.literal + nameSuffix;

        switch (row.kind)
        {
            case Kind::floating:
                group->addChild (factory.createRangedFloatParameter (id, name, row.minimum, row.maximum, row.defaultValue,
                                                                     row.interval,
                                                                     row.text == Text::lfoRate ? lfoRateText (pad, mapping)
                                                                                               : forms.floatToText,
                                                                     forms.textToFloat, notAutomatable));
                break;

            case Kind::integer:
                group->addChild (factory.createIntParameter (id, name, (int) row.minimum, (int) row.maximum,
                                                             (int) row.defaultValue, forms.intToText, {}, notAutomatable));
                break;

            case Kind::boolean:
                group->addChild (factory.createBoolParameter (id, name, row.defaultValue >= 0.5f, forms.intToText, {}));
                break;
        }
    }

    for (int slot = 0; slot < KivKitShape::numMatrixSlots; ++slot)
        addMatrixSlot (*group, pad, mapping, slot, nameSuffix);

    return group;
}

void KivMappingParameterLayout::addMatrixSlot (juce::AudioProcessorParameterGroup& group, int pad, int mapping, int slot,
                                               const juce::String& nameSuffix)
{
    const auto index = (size_t) slot;
    const auto namePrefix = "Matrix " + juce::String (slot);
    const auto& destinationStem = Stem::matrixDestination[index];

    group.addChild (factory.createRangedFloatParameter (makeMappingParameterId (Stem::matrixIntensity[index], pad, mapping),
                                                        namePrefix + " Intensity  " + nameSuffix, 0.0f, 1.0f, 0.5f, 0.0f,
                                                        matrixIntensityText (destinationStem, pad, mapping),
                                                        matrixIntensityValue (destinationStem, pad, mapping),
                                                        notAutomatable));
    group.addChild (factory.createIntParameter (makeMappingParameterId (Stem::matrixInverse[index], pad, mapping),
                                                namePrefix + " Inverse  " + nameSuffix, 0, 1, 0, {}, {}, notAutomatable));
    group.addChild (factory.createIntParameter (makeMappingParameterId (Stem::matrixSource[index], pad, mapping),
                                                namePrefix + " Source  " + nameSuffix, 0, 25, 0, {}, {}, notAutomatable));
    group.addChild (factory.createIntParameter (makeMappingParameterId (destinationStem, pad, mapping),
                                                namePrefix + " Destination  " + nameSuffix, 0, 13, 0, {}, {}, notAutomatable));
}

KivParameterFactory::FloatToText KivMappingParameterLayout::lfoRateText (int pad, int mapping) const
{
    return [&state = treeState, &tempo = hostTempo, pad, mapping] (float v, int) -> juce::String
    {
        const auto* sync = state.getParameter (makeMappingParameterId (Stem::lfoSync, pad, mapping));

        if (sync == nullptr || sync->getValue() <= 0.5f)
            return Forms::lfoFreeRateText (v);

        juce::String label;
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
        return destination != nullptr ? (int) destination->convertFrom0to1 (destination->getValue()) : 0;
    }
}

KivParameterFactory::FloatToText KivMappingParameterLayout::matrixIntensityText (const juce::String& destinationStem,
                                                                                 int pad, int mapping) const
{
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
        return Forms::matrixIntensityValue (text, currentDestination (state, destinationStem, pad, mapping));
    };
}
