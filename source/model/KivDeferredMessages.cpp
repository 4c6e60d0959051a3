/*
 * Broadcasts kit messages, but a call from a thread that does not hold the message manager's lock
 * only raises the flag of a matching message from the table, and deliver later broadcasts each
 * raised one. Several sends of one message before the next deliver collapse into one broadcast.
 * Text outside the table is always broadcast at once.
 */
#include "interfaces/KivDeferredMessages.h"

#include "model/KivConstants.h"

namespace
{
    namespace Message = KivConstants::Message;

    // Every message of the kit's broadcaster; a raised flag stands for the text at its position.
    const juce::String* const deferrableMessages[] = {
        &Message::loading, &Message::loadSample, &Message::presetChanged, &Message::numberOfPadsChanged,
        &Message::padCleared, &Message::colourChanged, &Message::selectionChanged, &Message::midiNoteChanged,
        &Message::disablePreview, &Message::padCopied, &Message::fixedStartEndPositions,
        &Message::padNamesChanged, &Message::padNameChanged, &Message::undo, &Message::redo
    };
}

KivDeferredMessages::KivDeferredMessages (juce::ActionBroadcaster& broadcasterToUse)
    : broadcaster (broadcasterToUse)
{
    // Keeps the table and the flags the same length, so every table index names a valid flag.
    static_assert (std::size (deferrableMessages) == numMessages);
}

void KivDeferredMessages::send (const juce::String& message)
{
    if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        for (size_t i = 0; i < numMessages; ++i)
        {
            // The callers pass the constants themselves, so the text pointer usually decides.
            if (deferrableMessages[i]->getCharPointer() == message.getCharPointer() || *deferrableMessages[i] == message)
            {
                raised[i].store (true, std::memory_order_release);
                return;
            }
        }
    }

    broadcaster.sendActionMessage (message);
}

void KivDeferredMessages::deliver()
{
    // Raised messages go out in table order rather than the order they were sent. Clearing each
    // flag as it is read means a send that races with this loop raises the flag again for the next
    // deliver.
    for (size_t i = 0; i < numMessages; ++i)
        if (raised[i].exchange (false, std::memory_order_acq_rel))
            broadcaster.sendActionMessage (*deferrableMessages[i]);
}
