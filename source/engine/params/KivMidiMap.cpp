/*
 * Keeps, for each controller number, an atomic pointer to an identifier interned in the map's
 * table. Learning copies the last-changed pointer into a controller's slot, so no text is copied
 * or allocated on the audio thread.
 */
#include "engine/params/KivMidiMap.h"

KivMidiMap::KivMidiMap (const juce::StringArray& parameterIds)
    : identifiers (parameterIds)
{
}

void KivMidiMap::learnController (int controller) noexcept
{
    if (! isController (controller) || ! learnEnabled.load (std::memory_order_relaxed))
        return;

    // Before any parameter has changed the pointer is null, and the controller keeps whatever
    // binding it had.
    if (const auto* target = lastChangedParameterId.load (std::memory_order_acquire))
        controllerParameterIds[(size_t) controller].store (target, std::memory_order_release);
}

const juce::String* KivMidiMap::getControllerParameterId (int controller) const noexcept
{
    if (! isController (controller))
        return nullptr;

    return controllerParameterIds[(size_t) controller].load (std::memory_order_acquire);
}

void KivMidiMap::setControllerParameterId (int controller, const juce::String& parameterId)
{
    // The slot stores the table's copy, so it stays valid after the caller's string is gone;
    // out-of-range numbers are ignored silently.
    if (isController (controller))
        controllerParameterIds[(size_t) controller].store (identifiers.intern (parameterId), std::memory_order_release);
}

void KivMidiMap::clear() noexcept
{
    for (auto& entry : controllerParameterIds)
        entry.store (nullptr, std::memory_order_release);
}

void KivMidiMap::setLastChangedParameterId (const juce::String& parameterId)
{
    // Stores the table's pointer, never the caller's string, which may be a temporary.
    lastChangedParameterId.store (identifiers.intern (parameterId), std::memory_order_release);
}

const juce::String* KivMidiMap::getLastChangedParameterId() const noexcept
{
    return lastChangedParameterId.load (std::memory_order_acquire);
}
