#pragma once

#include "clap/abi/ClapExtensionAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <unordered_map>
#include <vector>

/** The processor's host parameters as a CLAP host sees them.

    Each parameter keeps the identifier JUCE's VST3 client gives it (the hash of its text
    identifier, top bit clear), so the number is stable across versions and matches the VST3.
    Values are in the parameter's own units (its range's start to end); a parameter whose range
    steps in whole numbers is stepped for the host. Texts come from the parameter's own conversions.

    Built on the main thread when the instance is initialised; afterwards it is read-only, so the
    audio thread may look parameters up without a lock.
*/
class KivClapParameterTable
{
public:
    explicit KivClapParameterTable (juce::AudioProcessor& processor);

    std::uint32_t count() const { return (std::uint32_t) entries.size(); }
    bool getInfo (std::uint32_t index, clap_param_info& info) const;

    /** Index of the parameter with that identifier, or -1. */
    int indexOf (clap_id id) const;

    clap_id idAt (int index) const { return entries[(size_t) index].id; }
    juce::AudioProcessorParameter& parameterAt (int index) const { return *entries[(size_t) index].parameter; }

    double toPlain (int index, float normalised) const;
    float toNormalised (int index, double plain) const;

    bool valueToText (int index, double plain, char* buffer, std::uint32_t capacity) const;
    bool textToValue (int index, const char* text, double& plain) const;

    /** The same identifier as JUCE's VST3 client makes from a parameter identifier. */
    static clap_id idForParameterId (const juce::String& parameterId);

private:
    static bool isWholeNumberRange (const juce::NormalisableRange<float>& range);

    struct Entry
    {
        juce::AudioProcessorParameter* parameter;
        juce::RangedAudioParameter* ranged;    // null for a parameter without a range: it runs 0..1
        clap_id id;
    };

    std::vector<Entry> entries;
    std::unordered_map<clap_id, int> indexById;
};
