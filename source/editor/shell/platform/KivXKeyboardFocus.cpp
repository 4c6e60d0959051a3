// JUCE's X connection and its X11 symbols are asked here, so this file needs JUCE's X11
// declarations (and with them Xlib's macros): it compiles on its own, never grouped with other
// sources (plugin/CMakeLists.txt).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/shell/platform/KivXKeyboardFocus.h"

#include <cstring>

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
    ::Window windowManagersOwn = None;

    {
        // JUCE's lock on its connection, as JUCE's own calls on it take.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        xlib->xGetInputFocus (display, &focus, &revertTo);
        root = xlib->xDefaultRootWindow (display);

        // A window manager gives the focus to a window of its own when it gives it to no client:
        // openbox to the one it names on the root window as the proof that it runs (EWMH's
        // _NET_SUPPORTING_WM_CHECK), once the window that had the focus (a menu of ours) went.
        // Keys typed then reach nothing.
        if (const auto check = xlib->xInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True); check != None)
        {
            const juce::XWindowSystemUtilities::GetXProperty property (display, root, check, 0, 1, false, XA_WINDOW);

            if (property.success && property.actualType == XA_WINDOW && property.actualFormat == 32 && property.numItems == 1)
                std::memcpy (&windowManagersOwn, property.data, sizeof (windowManagersOwn));
        }
    }

    if (focus == None || focus == PointerRoot || focus == root || (windowManagersOwn != None && focus == windowManagersOwn))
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
