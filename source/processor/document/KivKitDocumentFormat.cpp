/*
 * Turns the field catalogue's pad and mapping document orders into lists of stems, in the same
 * order. Each list is built on its first request and then shared by every later caller.
 */
#include "processor/document/KivKitDocumentFormat.h"

#include "model/catalogue/KivFieldCatalogue.h"

namespace KivKitDocumentFormat
{
namespace
{
    template <typename Row>
    juce::StringArray stemsOf (const std::vector<const Row*>& order)
    {
        juce::StringArray stems;

        for (const auto* row : order)
            stems.add (row->stem);

        return stems;
    }

    juce::StringArray buildPadParameterStems()     { return stemsOf (KivFieldCatalogue::padDocumentOrder()); }
    juce::StringArray buildMappingParameterStems() { return stemsOf (KivFieldCatalogue::mappingDocumentOrder()); }
}

const juce::StringArray& padParameterStems()
{
    // A function-local static is built once, on the first call, and the language makes that first
    // build thread-safe. The returned reference stays valid until the program ends.
    static const juce::StringArray list = buildPadParameterStems();
    return list;
}

const juce::StringArray& mappingParameterStems()
{
    static const juce::StringArray list = buildMappingParameterStems();
    return list;
}
}
