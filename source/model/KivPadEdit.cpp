/*
 * Structural edits on a pad's mapping array that keep the mappings in use packed at the front,
 * shifting them with copyFrom; each edit clamps numMappings through mappingsInUse first, so a
 * damaged count cannot index outside the array.
 */
#include "model/KivPadEdit.h"

#include "model/KivKitShape.h"
#include "model/KivPad.h"

namespace
{
    bool namesMappingInUse (const KivPad& pad, int mapping) noexcept
    {
        return juce::isPositiveAndBelow (mapping, KivPadEdit::mappingsInUse (pad));
    }
}

int KivPadEdit::mappingsInUse (const KivPad& pad) noexcept
{
    // A stored count of 0 or less still counts as one mapping, so mapping 0 is always in use.
    return juce::jlimit (1, KivKitShape::mappingsPerPad, pad.numMappings.load());
}

bool KivPadEdit::addMapping (KivPad& pad)
{
    const auto count = mappingsInUse (pad);

    if (count >= KivKitShape::mappingsPerPad)
        return false;

    pad.numMappings = count + 1;
    return true;
}

bool KivPadEdit::duplicateMapping (KivPad& pad, int mapping)
{
    const auto count = mappingsInUse (pad);

    if (count >= KivKitShape::mappingsPerPad || ! namesMappingInUse (pad, mapping))
        return false;

    pad.numMappings = count + 1;
    // The new mapping goes to index count, the first unused slot: with three in use, a copy of
    // mapping 1 lands in slot 3.
    pad.mappings[count].copyFrom (pad.mappings[mapping]);
    return true;
}

bool KivPadEdit::removeMapping (KivPad& pad, int mapping)
{
    if (! namesMappingInUse (pad, mapping))
        return false;

    const auto count = mappingsInUse (pad);

    if (count == 1)
    {
        pad.mappings[0].reset();
        return true;
    }

    // Removing mapping 1 of four shifts 2 to 1 and 3 to 2, then resets slot 3 so that a later add
    // finds it empty.
    for (int k = mapping; k < count - 1; ++k)
        pad.mappings[k].copyFrom (pad.mappings[k + 1]);

    pad.numMappings = count - 1;
    pad.mappings[count - 1].reset();
    return true;
}

bool KivPadEdit::moveMapping (KivPad& pad, int from, int to)
{
    if (from == to || ! namesMappingInUse (pad, from) || ! namesMappingInUse (pad, to))
        return false;

    const auto count = mappingsInUse (pad);
    // Held aside because the shifts below overwrite its slot.
    const KivMapping moved (pad.mappings[from]);

    // Moving 0 to 2 with three in use: this loop shifts 1 and 2 down, the next has nothing to
    // shift, and the held mapping lands in slot 2.
    for (int k = from; k < count - 1; ++k)
        pad.mappings[k].copyFrom (pad.mappings[k + 1]);

    for (int k = count - 2; k >= to; --k)
        pad.mappings[k + 1].copyFrom (pad.mappings[k]);

    pad.mappings[to].copyFrom (moved);
    return true;
}

void KivPadEdit::clearPad (KivPad& pad)
{
    pad.changed = true;
    pad.numMappings = 1;
    pad.name.clear();

    for (auto* setting : { &pad.compressorenabled, &pad.samplerateenabled, &pad.bitenabled, &pad.hiss,
                           &pad.lockenabled, &pad.companding, &pad.saturation, &pad.hardclip,
                           &pad.analog, &pad.timing })
        setting->store (0.0f);

    pad.volume = 0.5f;
    pad.phase = false;
    pad.robin = 0;

    for (auto& mapping : pad.mappings)
        mapping.reset();
}
