#include "support/XTestInput.h"

// Before Xlib, whose macros (None, Bool, Status) clash with GoogleTest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace
{
    const char* grabAnswerName (int answer)
    {
        switch (answer)
        {
            case AlreadyGrabbed: return "AlreadyGrabbed, another client holds it";
            case GrabFrozen: return "GrabFrozen, a grab of another client froze it";
            case GrabNotViewable: return "GrabNotViewable";
            case GrabInvalidTime: return "GrabInvalidTime";
            default: return "an unknown status";
        }
    }
}

XTestInput::XTestInput (::Display* d, std::chrono::milliseconds deadline) : display (d), pointerDeadline (deadline)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    available = display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);
}

void XTestInput::flush()
{
    // Synced, so the server has queued the event to its client before the test pumps that client.
    XSync (display, False);
}

void XTestInput::moveTo (::Window window, int x, int y)
{
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent (display, DefaultScreen (display), rootX, rootY, CurrentTime);
    flush();
}

void XTestInput::pressButton (int button)
{
    XTestFakeButtonEvent (display, (unsigned) button, True, CurrentTime);
    flush();
}

void XTestInput::releaseButton (int button)
{
    XTestFakeButtonEvent (display, (unsigned) button, False, CurrentTime);
    flush();
    waitUntilThePointerIsFree();
}

// A window manager takes each press in a window it manages first, through a grab of the button
// that holds the pointer's events back until it has given the window's client the keyboard, and
// only then lets the press through, with the release behind it. Keys are not held back: typed
// at once, they would reach the client before the press, which no hand is fast enough to do. The
// pointer is free again once the server has delivered both, so the keys typed next come after
// them. The test's own grab of the pointer succeeds only then (and is let go at once); without a
// window manager it succeeds at the first try. The deadline is far beyond the milliseconds a
// window manager takes for a press on a loaded machine: a passing run never waits for it.
void XTestInput::waitUntilThePointerIsFree()
{
    const auto deadline = std::chrono::steady_clock::now() + pointerDeadline;
    int answer = GrabSuccess;

    while ((answer = XGrabPointer (display, DefaultRootWindow (display), False, 0, GrabModeAsync, GrabModeAsync, None,
                                   None, CurrentTime))
           != GrabSuccess)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "the pointer was still held " << pointerDeadline.count()
                          << " ms after the button was released (the last grab answered " << grabAnswerName (answer)
                          << "): the click may not have reached the window's client, and keys typed next would come before it";
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    XUngrabPointer (display, CurrentTime);
    flush();
}

void XTestInput::click (::Window window, int x, int y, int button)
{
    moveTo (window, x, y);
    pressButton (button);
    releaseButton (button);
}

void XTestInput::drag (::Window window, int fromX, int fromY, int toX, int toY, int button)
{
    moveTo (window, fromX, fromY);
    pressButton (button);

    // In steps, as a hand moves: a client that only looks at the last motion still sees a drag.
    constexpr int steps = 8;

    for (int i = 1; i <= steps; ++i)
        moveTo (window, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);

    releaseButton (button);
}

void XTestInput::key (unsigned long keysym, bool down)
{
    const auto code = XKeysymToKeycode (display, (KeySym) keysym);

    if (code != 0)
        XTestFakeKeyEvent (display, code, down ? True : False, CurrentTime);
}

void XTestInput::tapKey (unsigned long keysym, std::initializer_list<unsigned long> modifierKeysyms)
{
    for (const auto modifier : modifierKeysyms)
        key (modifier, true);

    key (keysym, true);
    key (keysym, false);

    for (auto it = modifierKeysyms.end(); it != modifierKeysyms.begin();)
        key (*--it, false);

    flush();
}
