#include "editor/shell/KivEditorKeyboard.h"

namespace
{
    // JUCE's peer clears the focused component when its window loses the window system's focus,
    // remembering it, and once it reads that the window has the focus again it hands the focus
    // back to what it remembers, away from whatever took it meanwhile. Told of a loss and of a
    // gain straight away, it remembers what has the focus now, and that keeps it.
    void makeTheWindowRememberTheFocus (juce::ComponentPeer& peer)
    {
        if (peer.getLastFocusedSubcomponent() != juce::Component::getCurrentlyFocusedComponent())
        {
            peer.handleFocusLoss();
            peer.handleFocusGain();
        }
    }
}

bool KivEditorKeyboard::isHeld (const juce::Component& part)
{
    auto* peer = part.getPeer();
    return peer != nullptr && peer->getComponent().hasKeyboardFocus (true) && peer->isFocused();
}

void KivEditorKeyboard::keepAfterClick (juce::Component& part)
{
    if (auto* peer = part.getPeer(); peer != nullptr && part.hasKeyboardFocus (true))
        makeTheWindowRememberTheFocus (*peer);
}
