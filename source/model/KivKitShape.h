#pragma once

/*  The shape of a kit, declared once: every class that sizes an array, a parameter block or a loop
    by it takes the number from here. Stored kit documents and the hosts' parameter lists depend on
    these numbers, so they never change at run time. */
namespace KivKitShape
{
    /** Pads of a kit. */
    inline constexpr int numPads = 64;

    /** Mappings (sample layers) of one pad. */
    inline constexpr int mappingsPerPad = 8;

    /** Slots of one mapping's modulation matrix. */
    inline constexpr int numMatrixSlots = 6;

    /** Voice groups of the engine: one per pad. */
    inline constexpr int numVoiceGroups = 64;

    /** Voices of one voice group. */
    inline constexpr int voicesPerGroup = 16;
}
