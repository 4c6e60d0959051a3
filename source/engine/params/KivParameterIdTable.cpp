#include "engine/params/KivParameterIdTable.h"

namespace
{
    const void* bufferOf (const juce::String& text) noexcept
    {
        return text.getCharPointer().getAddress();
    }
}

KivParameterIdTable::KivParameterIdTable (const juce::StringArray& identifiers)
    : known (identifiers)
{
    known.removeEmptyStrings();
    knownByBuffer.reserve ((size_t) known.size());
    knownByText.reserve ((size_t) known.size());

    for (const auto& identifier : known)
    {
        knownByBuffer.emplace (bufferOf (identifier), &identifier);
        knownByText.emplace (identifier, &identifier);
    }
}

const juce::String* KivParameterIdTable::findKnown (const juce::String& identifier) const noexcept
{
    if (const auto byBuffer = knownByBuffer.find (bufferOf (identifier)); byBuffer != knownByBuffer.end())
        return byBuffer->second;

    if (const auto byText = knownByText.find (identifier); byText != knownByText.end())
        return byText->second;

    return nullptr;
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

    const auto& added = extra.emplace_back (identifier);
    extraByText.emplace (added, &added);
    return &added;
}
