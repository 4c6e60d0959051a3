/*
 * Keeps a bounded list of user messages under one lock, oldest first: post drops the oldest once
 * maxKept wait, takeAll empties the list, and latest reads without removing.
 */
#include "processor/KivUserMessages.h"

#include <utility>

void KivUserMessages::post (const juce::String& title, const juce::String& text)
{
    const juce::ScopedLock sl (lock);

    if (messages.size() >= maxKept)
        messages.erase (messages.begin());

    messages.push_back ({ title, text });
}

std::vector<KivUserMessages::Message> KivUserMessages::takeAll()
{
    const juce::ScopedLock sl (lock);
    return std::exchange (messages, {});
}

KivUserMessages::Message KivUserMessages::latest() const
{
    const juce::ScopedLock sl (lock);
    return messages.empty() ? Message {} : messages.back();
}
