#pragma once

class KivPad;

/*  The structural edits of one pad, made on a copy that the sampler then commits. Each returns
    whether the copy changed and must be committed. A mapping index must name a mapping in use
    (0 .. numMappings - 1); any other index leaves the copy as it is, so a bad index from a caller
    can neither reach outside the mapping array nor remove or move the wrong mapping. */
struct KivPadEdit
{
    /** Enables one more mapping (up to eight); it shows what its slot holds, normally a reset
        mapping because removals reset the freed slot. */
    static bool addMapping (KivPad& pad);

    /** Enables one more mapping (up to eight) as a copy of the given one. */
    static bool duplicateMapping (KivPad& pad, int mapping);

    /** Closes the gap left by the mapping and resets the freed last slot; the only mapping in
        use is reset instead. */
    static bool removeMapping (KivPad& pad, int mapping);

    /** Takes the mapping out and inserts it at the target index, the others keeping their order. */
    static bool moveMapping (KivPad& pad, int from, int to);

    /** Back to one reset mapping, no name, lock and effects off, volume 0.5, polarity normal and
        every mapping sounding (robin 0). */
    static void clearPad (KivPad& pad);

    /** numMappings limited to 1..8, whatever a damaged state has stored. */
    static int mappingsInUse (const KivPad& pad) noexcept;
};
