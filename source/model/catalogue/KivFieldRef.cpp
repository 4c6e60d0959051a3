/*
 * Turns a parameter value into the form of the atomic field a reference points at, stores it
 * there, and reads it back as a float. Each store first applies the chosen conversion in the local
 * helper, then switches on the storage tag to pick which union member to dereference. The tag set
 * by each constructor must therefore match the pointer it writes.
 */
#include "model/catalogue/KivFieldRef.h"

#include <cmath>

namespace
{
    float converted (float value, KivFieldConversion conversion) noexcept
    {
        switch (conversion)
        {
            case KivFieldConversion::none:       return value;
            case KivFieldConversion::truncate:   return (float) (int) value;
            case KivFieldConversion::round:      return (float) (int) (value + 0.5f);
            case KivFieldConversion::floorRound: return (float) (int) std::floor (value + 0.5f);
            case KivFieldConversion::flag:       return value >= 0.5f ? 1.0f : 0.0f;
            case KivFieldConversion::strictFlag: return value > 0.5f ? 1.0f : 0.0f;
        }

        // Reached only for a value outside the listed enumerators; the value then passes through
        // unchanged.
        return value;
    }
}

void KivFieldRef::store (float value, KivFieldConversion conversion) const noexcept
{
    const auto v = converted (value, conversion);

    switch (storage)
    {
        case Storage::real:  real->store (v); break;
        // Every conversion into an int field has already cut or rounded; the cast is exact.
        case Storage::whole: whole->store (conversion == KivFieldConversion::none ? (int) value : (int) v); break;
        // With no conversion a flag field turns on from 0.5. After any other conversion, any
        // non-zero result is on, so with truncate 0.9 gives 0 and is off.
        case Storage::flag:  flagField->store (conversion == KivFieldConversion::none ? value >= 0.5f : v != 0.0f); break;
    }
}

float KivFieldRef::load() const noexcept
{
    switch (storage)
    {
        case Storage::real:  return real->load();
        case Storage::whole: return (float) whole->load();
        case Storage::flag:  return flagField->load() ? 1.0f : 0.0f;
    }

    // Unreachable for the three storages; it keeps every path returning a value.
    return 0.0f;
}

const void* KivFieldRef::address() const noexcept
{
    switch (storage)
    {
        case Storage::real:  return real;
        case Storage::whole: return whole;
        case Storage::flag:  return flagField;
    }

    // Unreachable for the three storages, like the fallback in load.
    return nullptr;
}
