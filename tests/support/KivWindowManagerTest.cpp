// Two window-manager suites can run in one process, one after the other: openbox leaves its
// _NET_SUPPORTING_WM_CHECK on the root window as it ends, naming a window that is gone, and a
// window manager started after it is up only once it has taken the screen itself.
#include "support/KivWindowManager.h"
#include "support/XvfbTestDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
    Atom checkProperty (Display* x) { return XInternAtom (x, "_NET_SUPPORTING_WM_CHECK", False); }

    bool rootNamesACheckWindow (Display* x)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty (x, DefaultRootWindow (x), checkProperty (x), 0, 1, False, AnyPropertyType, &type, &format,
                            &count, &after, &data);

        if (data != nullptr)
            XFree (data);

        return type != None;
    }
}

TEST (KivWindowManager, OneStartedAfterAnotherEndedIsUpOnlyOnceItHasTakenTheScreen)
{
    auto& display = XvfbTestDisplay::shared();
    ASSERT_TRUE (display.isOpen()) << display.startError();
    auto* x = display.get();
    const auto selection = XInternAtom (x, "WM_S0", False);

    {
        KivWindowManager first (display);
        ASSERT_TRUE (first.isRunning()) << first.startError();
        ASSERT_NE (XGetSelectionOwner (x, selection), (::Window) None);
    }

    EXPECT_EQ (XGetSelectionOwner (x, selection), (::Window) None);
    EXPECT_FALSE (rootNamesACheckWindow (x)) << "the ended window manager's check window is still named on the root";

    // What an ended window manager leaves when nothing removes it: the root names a window that is
    // gone.
    const auto gone = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty (x, DefaultRootWindow (x), checkProperty (x), XA_WINDOW, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&gone), 1);
    XDestroyWindow (x, gone);
    XSync (x, False);

    KivWindowManager second (display);
    ASSERT_TRUE (second.isRunning()) << second.startError();
    EXPECT_NE (XGetSelectionOwner (x, selection), (::Window) None) << "up before it took the screen";
}
