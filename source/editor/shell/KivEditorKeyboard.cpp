#include "editor/shell/KivEditorKeyboard.h"

#include "editor/shell/platform/KivXKeyboardFocus.h"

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

    // The editor that JUCE's keyboard focus came into last, of all the editors open in the
    // process (every instance's editor runs on the one JUCE). A window that takes no focus of
    // JUCE's (a popup menu, a combo box's list) leaves it as it was: the keyboard such a window
    // holds, or held until it went, was lent by this editor. Message thread only, so no lock.
    juce::Component::SafePointer<juce::Component>& editorLastFocused()
    {
        static juce::Component::SafePointer<juce::Component> editor;
        return editor;
    }
}

void KivEditorKeyboard::focusCameInto (juce::Component& editor)
{
    editorLastFocused() = &editor;
}

bool KivEditorKeyboard::isHeld (const juce::Component& part)
{
    auto* peer = part.getPeer();
    return peer != nullptr && peer->getComponent().hasKeyboardFocus (true) && peer->isFocused();
}

bool KivEditorKeyboard::isLentToAWindowOfItsOwn (const juce::Component& part)
{
    auto* peer = part.getPeer();

    if (peer == nullptr || peer->isFocused())
        return false;

    // JUCE's focus, held anywhere once JUCE read that this window lost it, is held in another
    // window that takes it: another instance's editor, which the user types in. Held nowhere, the
    // window system's focus lies in a window that takes none (a menu), or went with it; that menu
    // is this editor's only when this editor is the last one JUCE's focus came into.
    // JUCE sees only its own windows, though: another module's editor in the host (a JUCE of its
    // own) or another host window that took the focus after the menu went leaves this JUCE
    // counting the process as in front. The X server says where the focus is: in no window, or in
    // the host's window holding this editor (where a window manager puts it), once the menu's
    // went; in one of this JUCE's while its menu is open.
    const auto& window = peer->getComponent();
    const auto* lastFocused = editorLastFocused().getComponent();
    return juce::Component::getCurrentlyFocusedComponent() == nullptr
           && (lastFocused == &window || window.isParentOf (lastFocused))
           && window.isParentOf (peer->getLastFocusedSubcomponent()) && juce::Process::isForegroundProcess()
           && KivXKeyboardFocus::isWithThisJuceOrNowhere();
}

void KivEditorKeyboard::takeFor (juce::Component& part)
{
    auto* peer = part.getPeer();

    if (peer == nullptr || ! part.isShowing())
        return;

    if (! peer->isFocused())
    {
        // The window is without the window system's focus. JUCE counts the process as in front
        // while one of its own windows had that focus last, and holds on to a component of the
        // window (or remembers one) when the window lost it with a component of it focused. So the
        // editor had the keyboard until a window of the plug-in took it when both hold; a host
        // that took the focus left the process behind.
        const auto& window = peer->getComponent();
        const auto editorHadIt = window.hasKeyboardFocus (true) || peer->getLastFocusedSubcomponent() != &window;

        if (! editorHadIt || ! juce::Process::isForegroundProcess())
            return;
    }

    // Without the focus, the grab gives the window the window system's focus again, at once.
    part.grabKeyboardFocus();

    // Either way JUCE may read only later that the window has the focus again: a click in a menu's
    // window took it, and a grab (this one, or one made while the part was built) gave it back
    // before JUCE read that it came back. It then hands the focus to what it remembers.
    if (part.hasKeyboardFocus (true))
        makeTheWindowRememberTheFocus (*peer);
}

void KivEditorKeyboard::keepAfterClick (juce::Component& part)
{
    if (auto* peer = part.getPeer(); peer != nullptr && part.hasKeyboardFocus (true))
        makeTheWindowRememberTheFocus (*peer);
}
