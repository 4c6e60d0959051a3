/*
 * Maps the processor's parameters to CLAP ids and converts between the processor's normalised 0..1
 * values and the plain values hosts see. The constructor walks getParameters once and keeps each
 * parameter, its ranged form if any, and an id hashed from its parameter ID. It also builds a map
 * from id back to index. getInfo checks its index, but valueToText and textToValue index entries
 * directly, so they expect an index from indexOf.
 */
#include "KivClapParameterTable.h"

#include "KivClapText.h"
#include "model/KivUtf8.h"

#include <cmath>
#include <cstring>

KivClapParameterTable::KivClapParameterTable (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    entries.reserve ((size_t) parameters.size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters.getUnchecked (i);
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        // A parameter without an ID falls back to its position as text, so index 3 hashes "3".
        const auto id = idForParameterId (withId != nullptr ? withId->paramID : juce::String (i));

        // Two identifiers with one hash would make the second unreachable for the host.
        const bool unique = indexById.emplace (id, i).second;
        // Only debug builds stop here; otherwise the first parameter keeps the id.
        jassertquiet (unique);

        entries.push_back ({ parameter, dynamic_cast<juce::RangedAudioParameter*> (parameter), id });
    }
}

// Switches, choices and counts: a host may step them in ones from start to end. A finer or
// fractional grid stays continuous for the host and is snapped by the parameter itself.
bool KivClapParameterTable::isWholeNumberRange (const juce::NormalisableRange<float>& range)
{
    // Range 0..4 with interval 1 is stepped; interval 0.5 or a skew other than 1 keeps it
    // continuous.
    const auto isWhole = [] (float v) { return v == std::round (v); };
    return range.interval >= 1.0f && isWhole (range.interval) && isWhole (range.start) && isWhole (range.end)
        && range.skew == 1.0f;
}

clap_id KivClapParameterTable::idForParameterId (const juce::String& parameterId)
{
    // Clearing the top bit keeps ids within 0..0x7fffffff, so no id equals CLAP's invalid id,
    // which has every bit set.
    return (clap_id) parameterId.hashCode() & 0x7fffffffu;
}

int KivClapParameterTable::indexOf (clap_id id) const
{
    const auto found = indexById.find (id);
    return found != indexById.end() ? found->second : -1;
}

double KivClapParameterTable::toPlain (int index, float normalised) const
{
    const auto& entry = entries[(size_t) index];
    // A parameter without a range reports its normalised value as plain, which matches the 0..1
    // bounds getInfo gives it.
    return entry.ranged != nullptr ? (double) entry.ranged->convertFrom0to1 (normalised) : (double) normalised;
}

float KivClapParameterTable::toNormalised (int index, double plain) const
{
    const auto& entry = entries[(size_t) index];
    // Host values for an unranged parameter outside 0..1 are clamped here.
    return entry.ranged != nullptr ? entry.ranged->convertTo0to1 ((float) plain)
                                   : juce::jlimit (0.0f, 1.0f, (float) plain);
}

bool KivClapParameterTable::getInfo (std::uint32_t index, clap_param_info& info) const
{
    if (index >= count())
        return false;

    const auto& entry = entries[index];
    const auto& parameter = *entry.parameter;

    // Zeroing first leaves the flags at 0, so only the checks below add bits.
    info = {};
    info.id = entry.id;
    info.cookie = nullptr;

    if (parameter.isAutomatable())
        info.flags |= CLAP_PARAM_IS_AUTOMATABLE;

    if (entry.ranged != nullptr && isWholeNumberRange (entry.ranged->getNormalisableRange()))
        info.flags |= CLAP_PARAM_IS_STEPPED;

    if (entry.ranged != nullptr)
    {
        const auto& range = entry.ranged->getNormalisableRange();
        info.min_value = range.start;
        info.max_value = range.end;
    }
    else
    {
        info.min_value = 0.0;
        info.max_value = 1.0;
    }

    // The default is stored normalised, so it goes through toPlain like every reported value.
    info.default_value = toPlain ((int) index, parameter.getDefaultValue());
    // The name is cut to CLAP_NAME_SIZE - 1 characters, one less than the field holds.
    KivClapText::copy (parameter.getName ((int) CLAP_NAME_SIZE - 1), info.name, CLAP_NAME_SIZE);
    return true;
}

bool KivClapParameterTable::valueToText (int index, double plain, char* buffer, std::uint32_t capacity) const
{
    if (buffer == nullptr || capacity == 0 || ! std::isfinite (plain))
        return false;

    const auto& parameter = *entries[(size_t) index].parameter;
    // getText takes a normalised value, so the host's plain value is converted back first.
    KivClapText::copy (parameter.getText (toNormalised (index, plain), (int) capacity - 1), buffer, capacity);
    return true;
}

bool KivClapParameterTable::textToValue (int index, const char* text, double& plain) const
{
    if (text == nullptr)
        return false;

    // The host's text is outside input like any other: only strict UTF-8 becomes a string.
    const auto hostText = KivUtf8::toString (text, std::strlen (text));

    if (! hostText.has_value())
        return false;

    const auto& parameter = *entries[(size_t) index].parameter;
    // getValueForText answers in normalised form.
    const auto normalised = parameter.getValueForText (*hostText);

    if (! std::isfinite (normalised))
        return false;

    // Clamping first means text beyond the range yields the nearest end, for example the maximum
    // for a value above it.
    plain = toPlain (index, juce::jlimit (0.0f, 1.0f, normalised));
    return true;
}
