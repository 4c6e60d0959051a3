#pragma once

#include "model/params/KivFixedHashIndex.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <unordered_map>

/*  Interned parameter identifiers that any thread may keep and read without a lock.

    The table is filled at construction with every identifier of the kit and never changes after
    that, so looking one of them up neither locks nor allocates: first by the address of the
    text's shared buffer (every copy of a parameter's identifier shares it, so the identifiers
    that the parameter trees pass to their listeners are found without reading a character),
    then by the text itself.

    Texts that name no parameter (a controller binding read from a document of another version)
    are appended to a second store under a lock, on the thread that brings them (the message
    thread in practice), and kept until the table is destroyed. Neither store ever moves or
    frees an entry while the table lives, so a pointer handed out stays valid for that long. */
class KivParameterIdTable
{
public:
    explicit KivParameterIdTable (const juce::StringArray& identifiers);

    /** The table's own copy of the text, null for an empty text. Lock-free and allocation-free
        for identifiers given at construction; other texts are added on first use. */
    const juce::String* intern (const juce::String& identifier);

private:
    const juce::String* findKnown (const juce::String& identifier) const noexcept;

    // Positions in known, by the address of the text's buffer and by the text; two arrays made
    // once instead of a node per identifier (every processor builds this for all 47 000).
    juce::StringArray known;
    KivFixedHashIndex knownByBuffer;
    KivFixedHashIndex knownByText;

    juce::CriticalSection extraLock;
    std::deque<juce::String> extra;
    std::unordered_map<juce::String, const juce::String*> extraByText;

    JUCE_DECLARE_NON_COPYABLE (KivParameterIdTable)
};
