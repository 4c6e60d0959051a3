#pragma once

#include <atomic>

/*  How a parameter value (in the parameter's own units) becomes a model field, and the field it
    becomes. The parameter listeners store through these on whichever thread changes a parameter,
    the audio thread included, so storing is plain arithmetic and one atomic store. Values arrive
    from parameter ranges, well inside int's range. */
enum class KivFieldConversion
{
    none,         // the value as it is
    truncate,     // cut towards zero: 2.7 -> 2, -2.7 -> -2 (into a float field: 0.9 -> 0.0)
    round,        // int (value + 0.5), the sum cut towards zero: 2.5 -> 3, -0.7 -> 0
    floorRound,   // int (floor (value + 0.5)): unlike round, -0.7 -> -1
    flag,         // on from 0.5
    strictFlag    // on above 0.5: exactly 0.5 is off (the pad's mute and solo)
};

/*  One model field, whatever its type: a float, an int or a flag, all atomic. A row's accessor
    finds it once for a given pad or mapping; storing and loading through it look nothing up. */
class KivFieldRef
{
public:
    enum class Storage { real, whole, flag };

    KivFieldRef (std::atomic<float>& field) noexcept : storage (Storage::real), real (&field) {}
    KivFieldRef (std::atomic<int>& field) noexcept   : storage (Storage::whole), whole (&field) {}
    KivFieldRef (std::atomic<bool>& field) noexcept  : storage (Storage::flag), flagField (&field) {}

    void store (float value, KivFieldConversion conversion) const noexcept;

    /** The field as a parameter would carry it: a flag as 0 or 1, an int as its float. */
    float load() const noexcept;

    Storage getStorage() const noexcept { return storage; }
    const void* address() const noexcept;

private:
    // One pointer, read as the storage says: every pad and mapping parameter's binding holds one
    // of these, 47 000 per instance.
    Storage storage;
    union
    {
        std::atomic<float>* real;
        std::atomic<int>* whole;
        std::atomic<bool>* flagField;
    };
};
