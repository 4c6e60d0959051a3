// JUCE's X connection and its X11 symbols are asked here, so this file needs JUCE's X11
// declarations (and with them Xlib's macros): it compiles on its own, never grouped with other
// sources (plugin/CMakeLists.txt).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/shell/platform/KivXDialogParent.h"

#include <cstring>
#include <vector>

namespace
{
    ::Display* juceDisplay()
    {
       #if JUCE_LINUX || JUCE_BSD
        auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowing != nullptr ? windowing->getDisplay() : nullptr;
       #else
        return nullptr;
       #endif
    }

    // The 32-bit items of a property, of the given type; empty when it is not there.
    std::vector<unsigned long> itemsOf (::Display* display, ::Window window, ::Atom property, ::Atom type)
    {
        std::vector<unsigned long> items;
        const juce::XWindowSystemUtilities::GetXProperty read (display, window, property, 0, 4096, false, type);

        if (read.success && read.actualType == type && read.actualFormat == 32 && read.data != nullptr)
        {
            items.resize (read.numItems);
            std::memcpy (items.data(), read.data, read.numItems * sizeof (unsigned long));
        }

        return items;
    }

    std::vector<::Window> childrenOf (::Display* display, ::Window window, ::Window& parent)
    {
        ::Window root = None, up = None, *children = nullptr;
        unsigned int count = 0;
        std::vector<::Window> result;
        parent = None;

        if (juce::X11Symbols::getInstance()->xQueryTree (display, window, &root, &up, &children, &count) != 0)
        {
            parent = up;
            result.assign (children, children + count);
        }

        if (children != nullptr)
            juce::X11Symbols::getInstance()->xFree (children);

        return result;
    }
}

unsigned long KivXDialogParent::windowHolding (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* display = juceDisplay();

    if (peer == nullptr || display == nullptr)
        return 0;

    auto* xlib = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto root = xlib->xDefaultRootWindow (display);
    const auto wmState = xlib->xInternAtom (display, "WM_STATE", False);
    auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    // Up the server's tree: the first window a window manager manages (it carries WM_STATE), or
    // without one the window just below the root.
    while (window != None)
    {
        ::Window parent = None;
        childrenOf (display, window, parent);

        if (parent == None)
            return 0;

        if (parent == root)
            return window;

        const juce::XWindowSystemUtilities::GetXProperty state (display, window, wmState, 0, 2, false, wmState);

        if (state.success && state.actualType == wmState)
            return window;

        window = parent;
    }

    return 0;
}

int KivXDialogParent::attachWindowsOf (int pid, unsigned long parent)
{
    auto* display = juceDisplay();

    if (display == nullptr || pid <= 0 || parent == 0)
        return 0;

    auto* xlib = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto root = xlib->xDefaultRootWindow (display);
    const auto clientList = xlib->xInternAtom (display, "_NET_CLIENT_LIST", False);
    const auto processId = xlib->xInternAtom (display, "_NET_WM_PID", False);

    // A window manager lists the windows it manages; without one, the top-level windows are the
    // root's children.
    std::vector<::Window> candidates;

    for (auto item : itemsOf (display, root, clientList, XA_WINDOW))
        candidates.push_back ((::Window) item);

    if (candidates.empty())
    {
        ::Window ignored = None;
        candidates = childrenOf (display, root, ignored);
    }

    int found = 0;

    for (auto candidate : candidates)
    {
        const auto owner = itemsOf (display, candidate, processId, XA_CARDINAL);

        if (owner.size() != 1 || owner[0] != (unsigned long) pid || candidate == (::Window) parent)
            continue;

        ++found;
        const auto current = itemsOf (display, candidate, XA_WM_TRANSIENT_FOR, XA_WINDOW);

        if (current.size() == 1 && current[0] == parent)
            continue;

        const ::Window value = (::Window) parent;
        xlib->xChangeProperty (display, candidate, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                               reinterpret_cast<const unsigned char*> (&value), 1);
    }

    if (found > 0)
        xlib->xFlush (display);

    return found;
}
