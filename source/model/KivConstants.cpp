/*
 * Builds the fixed lists declared in the header, each once, on the first call of its accessor. The
 * mapping and pad stem lists copy the field catalogue's stem orders, while the global list and the
 * note names are assembled here. Each accessor keeps its list in a function-local static and hands
 * out a reference to it.
 */
#include "model/KivConstants.h"

#include "model/catalogue/KivFieldCatalogue.h"

namespace KivConstants
{
namespace
{
    // Both lists follow the field catalogue's stored stem orders; "path" has no row there.
    juce::StringArray buildMappingStems()
    {
        juce::StringArray list;

        // A null row stands for "path", which takes its place in the order.
        for (const auto* row : KivFieldCatalogue::mappingStemOrder())
            list.add (row != nullptr ? row->stem : MappingStem::path);

        return list;
    }

    juce::StringArray buildPadStems()
    {
        juce::StringArray list;

        // The rows are dereferenced unchecked, so each row of the pad order must be present.
        for (const auto* row : KivFieldCatalogue::padStemOrder())
            list.add (row->stem);

        return list;
    }

    juce::StringArray buildGlobalStems()
    {
        using namespace GlobalStem;

        // 4 named stems, then 12 performance stems, then 6 more, giving the 22 the header
        // promises.
        juce::StringArray list { volume, numberOfPadsMode, robin, voices };

        for (const auto& stem : performance)
            list.add (stem);

        list.addArray (juce::StringArray { panelMode, presetUp, presetDown, midiLearn, midiClear, midiClock });
        return list;
    }

    juce::StringArray buildNoteNames()
    {
        static constexpr const char* semitoneNames[] { "C", "C#", "D", "D#", "E", "F",
                                                       "F#", "G", "G#", "A", "A#", "B" };
        juce::StringArray names;

        // 17 octaves of 12 semitones give 204 names; for example, octave 0 begins at entry 12 * (0
        // + 5) = 60, "C0".
        for (int octave = -5; octave <= 11; ++octave)
            for (const auto* semitone : semitoneNames)
                names.add (juce::String (semitone) + juce::String (octave));

        jassert (names.size() == numNoteNames);
        return names;
    }
}

const juce::StringArray& mappingStems()
{
    // C++ initialises a function-local static exactly once, even if the first calls come from
    // several threads at once.
    static const juce::StringArray list = buildMappingStems();
    return list;
}

const juce::StringArray& padStems()
{
    static const juce::StringArray list = buildPadStems();
    return list;
}

const juce::StringArray& globalStems()
{
    static const juce::StringArray list = buildGlobalStems();
    return list;
}

const juce::StringArray& sfzHeaders()
{
    static const juce::StringArray list { SfzHeader::global, SfzHeader::control,
                                          SfzHeader::group, SfzHeader::region };
    return list;
}

const juce::StringArray& noteNames()
{
    static const juce::StringArray list = buildNoteNames();
    return list;
}
}
