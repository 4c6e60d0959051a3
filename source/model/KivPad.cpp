#include "model/KivPad.h"
#include "model/KivCopyAtomic.h"

#include "model/KivKitShape.h"
#include "model/catalogue/KivFieldCatalogue.h"

namespace
{
    using KivAtomic::copyAtomic;

}

KivPad::KivPad()
{
    reset();
}

KivPad::KivPad (const KivPad& other)
    : KivPad()
{
    copyAtomic (index, other.index);
    copyFrom (other);
    copyIdentityAndRouting (other);
}

void KivPad::reset()
{
    // Every parameter mirror with a reset value in the field catalogue; the sound shaping that
    // has none (one-shot, velocity curve, sample rate and bit reduction, companding, hard clip,
    // timing, analog, robin) keeps its values.
    for (const auto& row : KivFieldCatalogue::padRows())
        if (row.resetValue.has_value())
            row.field (*this).store (*row.resetValue, KivFieldConversion::none);

    numMappings = 1;
    currentMapping = 0;
    index = 0;
    changed = false;
    name.clear();
    robinCounter = 0;
    noteOnFlag = false;
    noteOnFlagList = false;
    mutedNoteOnFlag = false;
    alternatingSign = 1.0f;
}

void KivPad::copyFrom (const KivPad& other)
{
    if (&other == this)
        return;

    colour = other.colour;
    copyFields (other, KivFieldCatalogue::PadCopy::sound);
    name = other.name;
    copyAtomic (numMappings, other.numMappings);

    for (int i = 0; i < KivKitShape::mappingsPerPad; ++i)
        mappings[i].copyFrom (other.mappings[i]);

    if (numMappings.load() > 0)
        currentMapping = 0;
}

KivMapping* KivPad::getMapping (int mappingIndex) noexcept
{
    return juce::isPositiveAndBelow (mappingIndex, KivKitShape::mappingsPerPad) ? &mappings[mappingIndex] : nullptr;
}

const KivMapping* KivPad::getMapping (int mappingIndex) const noexcept
{
    return juce::isPositiveAndBelow (mappingIndex, KivKitShape::mappingsPerPad) ? &mappings[mappingIndex] : nullptr;
}

void KivPad::copyIdentityAndRouting (const KivPad& other)
{
    copyAtomic (index, other.index);
    copyFields (other, KivFieldCatalogue::PadCopy::routing);
}

void KivPad::copyFields (const KivPad& other, KivFieldCatalogue::PadCopy which)
{
    // The accessors hand out fields for writing too; the other pad's are only loaded.
    auto& source = const_cast<KivPad&> (other);

    for (const auto& row : KivFieldCatalogue::padRows())
        if (row.copy == which)
            row.field (*this).store (row.field (source).load(), KivFieldConversion::none);
}
