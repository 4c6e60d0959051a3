// JUCE's X connection and its X11 symbols are asked here, so this file needs JUCE's X11
// declarations (and with them Xlib's macros): it compiles on its own, never grouped with other
// sources (plugin/CMakeLists.txt).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/shell/platform/KivXKeyboardFocus.h"

bool KivXKeyboardFocus::isWithThisJuceOrNowhere()
{
#if JUCE_LINUX || JUCE_BSD
    // Never opens JUCE's connection: this is asked about an editor that is showing.
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;

    if (display == nullptr)
        return false;

    auto* xlib = juce::X11Symbols::getInstance();
    ::Window focus = None;
    int revertTo = 0;
    ::Window root = None;

    {
        // JUCE's lock on its connection, as JUCE's own calls on it take.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        xlib->xGetInputFocus (display, &focus, &revertTo);
        root = xlib->xDefaultRootWindow (display);
    }

    if (focus == None || focus == PointerRoot || focus == root)
        return true;

    // A window of this JUCE's connection holds it when it lies in one of its peers' windows; the
    // host's window that holds one of them (its top-level, or the frame the editor is embedded
    // in) holds it when it is an ancestor of that peer's window: a window manager puts the focus
    // there when a menu of ours goes. Another module's editor is never an ancestor of ours.
    // isParentWindowOf climbs the server's tree from its second window, under JUCE's lock.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        if (auto* peer = juce::ComponentPeer::getPeer (i))
        {
            const auto peerWindow = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

            if (windowing->isParentWindowOf (peerWindow, focus) || windowing->isParentWindowOf (focus, peerWindow))
                return true;
        }
    }

    return false;
#else
    return true;
#endif
}
