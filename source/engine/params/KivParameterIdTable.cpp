/*
 * Interns identifiers through two stores: a fixed set indexed once at construction and searched
 * lock-free, first by buffer address and then by text, and a growing store under extraLock for any
 * other text. intern takes the lock only after the fixed set misses.
 */
#include "engine/params/KivParameterIdTable.h"

#include <cstdint>

namespace
{
    const void* bufferOf (const juce::String& text) noexcept
    {
        return text.getCharPointer().getAddress();
    }

    // The buffer's address itself is the hash; equal addresses mean the same shared text.
    size_t hashOf (const void* address) noexcept
    {
        return (size_t) reinterpret_cast<uintptr_t> (address);
    }
}

KivParameterIdTable::KivParameterIdTable (const juce::StringArray& identifiers)
    : known (identifiers)
{
    // Empty strings are dropped before sizing, so neither index holds one.
    known.removeEmptyStrings();
    knownByBuffer.reset ((size_t) known.size());
    knownByText.reset ((size_t) known.size());

    for (int i = 0; i < known.size(); ++i)
    {
        const auto& identifier = known.getReference (i);
        knownByBuffer.insert (hashOf (bufferOf (identifier)), i, [&] (int other) { return bufferOf (known.getReference (other)) == bufferOf (identifier); });
        knownByText.insert (identifier.hash(), i, [&] (int other) { return known.getReference (other) == identifier; });
    }
}

const juce::String* KivParameterIdTable::findKnown (const juce::String& identifier) const noexcept
{
    const auto* buffer = bufferOf (identifier);
    // A copy sharing the stored buffer is found without reading characters; a copy with a buffer
    // of its own misses here and falls through to the text index.
    auto position = knownByBuffer.find (hashOf (buffer), [&] (int candidate) { return bufferOf (known.getReference (candidate)) == buffer; });

    if (position < 0)
        position = knownByText.find (identifier.hash(), [&] (int candidate) { return known.getReference (candidate) == identifier; });

    return position >= 0 ? &known.getReference (position) : nullptr;
}

const juce::String* KivParameterIdTable::intern (const juce::String& identifier)
{
    if (identifier.isEmpty())
        return nullptr;

    if (const auto* entry = findKnown (identifier))
        return entry;

    const juce::ScopedLock sl (extraLock);

    if (const auto found = extraByText.find (identifier); found != extraByText.end())
        return found->second;

    // A deque keeps earlier elements in place as it grows, so pointers already returned stay
    // valid; the map's key is a copy of the added text.
    const auto& added = extra.emplace_back (identifier);
    extraByText.emplace (added, &added);
    return &added;
}
