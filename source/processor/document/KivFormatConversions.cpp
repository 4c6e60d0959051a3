/*
 * Converts the values of older kit documents while they are read. Pad values are converted through
 * the pad's parameters after the pad was read; mapping values are converted one at a time as they
 * pass through. Each step is guarded by "version <= n", so an old document passes every later step
 * in turn, in the order the formats changed. Matrix entries are recognised by parts of their
 * identifiers.
 */
#include "processor/document/KivFormatConversions.h"

#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/document/KivDocumentValues.h"

#include <cmath>

namespace
{
    namespace PadStem = KivConstants::PadStem;

    // The matrix destination number of Tune.
    constexpr int tuneDestination = 3;

    // Null when no parameter has this stem's identifier for the pad; setNormalised and the callers
    // then skip it.
    juce::RangedAudioParameter* padParameter (Params& params, const juce::String& stem, int pad)
    {
        return params.getParameter (makePadParameterId (stem, pad));
    }

    void setNormalised (juce::RangedAudioParameter* parameter, float value)
    {
        // Clamped into 0..1, so a damaged attribute or a conversion that overshoots never moves a
        // parameter out of its range.
        if (parameter != nullptr)
            parameter->setValueNotifyingHost (KivDocumentValues::clampToUnit (value));
    }

    // An absent or non-finite attribute reads as 0.
    float rawAttribute (const juce::XmlElement& padElement, const juce::String& stem)
    {
        return KivDocumentValues::readFloat (padElement, stem, 0.0f);
    }

    // Rounds to the nearest of `steps` positions and spreads that index over `divisor`. For
    // example, with steps 7 and divisor 9, x = 3/7 gives floor (3 + 0.5) = 3, so 3/9, and index 3
    // keeps its place in the longer list.
    float roundedStep (float value, float steps, float divisor)
    {
        return std::floor (value * steps + 0.5f) / divisor;
    }

    // Versions up to 4 had 16 voice groups, versions up to 7 had 32; pads beyond those took
    // their own number.
    void renumberVoiceGroup (Params& params, int pad, int oldLastGroup, int newLastGroup)
    {
        auto* voiceGroup = padParameter (params, PadStem::voiceGroup, pad);

        if (voiceGroup == nullptr)
            return;

        // For example, pad 5 stored as 1/3 under 15 groups gives group 5, stored as 5/31. Pad 20
        // lies beyond 15 and takes group 20. A version 4 document then passes the next step as
        // well: 20/31 reads back as 20 and is stored as 20/63.
        const int group = pad <= oldLastGroup ? (int) (voiceGroup->getValue() * (float) oldLastGroup + 0.5f) : pad;
        setNormalised (voiceGroup, (float) group / (float) newLastGroup);
    }

    bool isMatrix (const juce::String& id, const char* part)
    {
        return id.contains ("matrix") && id.contains (part);
    }
}

void KivFormatConversions::convertPadParameters (Params& params, const juce::XmlElement& padElement, int pad,
                                                 int version, bool routingRead)
{
    for (const auto* stem : { &PadStem::hardClip, &PadStem::saturation })
    {
        const float x = rawAttribute (padElement, *stem);

        if (version <= 2)
            setNormalised (padParameter (params, *stem, pad), std::sqrt (10.0f * x) * 0.31622776f);

        if (version <= 3)
            setNormalised (padParameter (params, *stem, pad),
                           x >= 0.0001f ? std::sqrt (20.0f * x * x + 1.0f) * 0.21821788f : 0.0f);
    }

    // Jitter is read from the parameter, which already holds the document's value, so its square
    // root is taken in place.
    if (version <= 3)
        if (auto* jitter = padParameter (params, PadStem::jitter, pad))
            setNormalised (jitter, std::sqrt (jitter->getValue()));

    // Without routing from the document, the voice group is the target pad's own and stays as it
    // is.
    if (! routingRead)
        return;

    if (version <= 4)
        renumberVoiceGroup (params, pad, 15, 31);

    if (version <= 7)
        renumberVoiceGroup (params, pad, 31, 63);
}

float KivFormatConversions::convertMappingValue (Params& params, juce::RangedAudioParameter& parameter,
                                                 const juce::String& id, float x, int version)
{
    // A version 1 destination passes three steps: 7 positions to 9, then 9 to 11, then 11 to 13 in
    // the version <= 10 step.
    if (version == 1 && isMatrix (id, "destination"))
        x = roundedStep (x, 7.0f, 9.0f);

    if (version <= 5 && isMatrix (id, "destination"))
        x = roundedStep (x, 9.0f, 11.0f);

    if (version <= 5 && isMatrix (id, "source"))
        x = roundedStep (x, 12.0f, 13.0f);

    // The tempo range was 30..240 bpm.
    if (version <= 6 && id.contains (KivConstants::MappingStem::bpm))
        x = parameter.convertTo0to1 (x * 210.0f + 30.0f);

    if (version <= 7 && isMatrix (id, "source"))
        x = roundedStep (x, 13.0f, 25.0f);

    if (version <= 7 && id.contains (KivConstants::MappingStem::filterType))
        x = std::floor (x * 3.0f + 0.5f) * 0.25f;

    // Inverted: a stored 0 becomes 1.
    if (version <= 8 && id.contains (KivConstants::MappingStem::mono))
        x = 1.0f - x;

    if (version <= 9 && id.contains (KivConstants::MappingStem::stretchFixFactor))
        x = x * 99.0f / 199.0f;

    if (version <= 10 && isMatrix (id, "destination"))
        x = roundedStep (x, 11.0f, 13.0f);

    // Delay became bipolar and tune and the Tune intensity got twice their old range.
    if (version <= 11 && id.startsWith (KivConstants::MappingStem::delay))
        x = 0.5f * x + 0.5f;

    if (version <= 11 && id.startsWith (KivConstants::MappingStem::tune))
        x = 0.5f * x + 0.25f;

    if (version <= 11 && isMatrix (id, "intensity"))
    {
        const auto destinationId = id.replace ("intensity", "destination");

        // Applied only when the slot's destination exists and its real value is Tune.
        if (params.getParameter (destinationId) != nullptr
            && (int) params.getParameterRealValue (destinationId) == tuneDestination)
            x = 0.5f * x + 0.25f;
    }

    return x;
}
