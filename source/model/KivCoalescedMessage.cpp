#include "model/KivCoalescedMessage.h"

KivCoalescedMessage::KivCoalescedMessage (juce::ActionBroadcaster& broadcasterToUse, const juce::String& messageToSend)
    : broadcaster (broadcasterToUse), message (messageToSend)
{
}

void KivCoalescedMessage::send()
{
    // Without a message loop nothing would ever take the flag back.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        broadcaster.sendActionMessage (message);
        return;
    }

    if (onItsWay->exchange (true, std::memory_order_acq_rel))
        return;

    // The queue is first in, first out: the marker runs before any listener's copy of the broadcast
    // below. A queue that refuses the marker (shutting down) gets every announcement sent.
    if (! juce::MessageManager::callAsync ([flag = onItsWay] { flag->exchange (false, std::memory_order_acq_rel); }))
        onItsWay->store (false, std::memory_order_release);

    broadcaster.sendActionMessage (message);
}
