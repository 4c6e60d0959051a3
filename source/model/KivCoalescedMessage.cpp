#include "model/KivCoalescedMessage.h"

KivCoalescedMessage::KivCoalescedMessage (juce::ActionBroadcaster& broadcasterToUse, const juce::String& messageToSend)
    : broadcaster (broadcasterToUse), message (messageToSend)
{
}

void KivCoalescedMessage::send()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
    {
        broadcaster.sendActionMessage (message);
        return;
    }

    if (*onItsWay)
        return;

    // The queue is first in, first out: the marker runs before any listener's copy of the broadcast
    // below. A queue that refuses the marker (shutting down) gets every announcement sent.
    *onItsWay = juce::MessageManager::callAsync ([flag = onItsWay] { *flag = false; });
    broadcaster.sendActionMessage (message);
}
