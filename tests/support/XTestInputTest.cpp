// A click waits until the server has let the pointer go (see XTestInput.cpp); a pointer that is
// never let go fails the test at the deadline and says so, instead of letting the keys typed next
// overtake the click in silence.
#include "support/XTestInput.h"
#include "support/XvfbTestDisplay.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

TEST (XTestInput, AClickWhoseButtonIsNeverLetGoFailsTheTestSayingSo)
{
    auto& display = XvfbTestDisplay::shared();
    ASSERT_TRUE (display.isOpen()) << display.startError();

    // Another program holds the pointer (as a window manager's grab that never ends would).
    auto* other = XOpenDisplay (display.name().toRawUTF8());
    ASSERT_NE (other, nullptr);
    ASSERT_EQ (XGrabPointer (other, DefaultRootWindow (other), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                             CurrentTime),
               GrabSuccess);
    XSync (other, False);

    XTestInput input (display.get(), std::chrono::milliseconds (200));
    ASSERT_TRUE (input.isAvailable());
    const auto root = DefaultRootWindow (display.get());
    EXPECT_NONFATAL_FAILURE (input.click (root, XvfbTestDisplay::screenWidth - 10, XvfbTestDisplay::screenHeight - 10),
                             "the pointer was still held 200 ms after the button was released");

    // Let go: the next click waits for nothing.
    XUngrabPointer (other, CurrentTime);
    XCloseDisplay (other);
    input.click (root, XvfbTestDisplay::screenWidth - 10, XvfbTestDisplay::screenHeight - 10);
}
