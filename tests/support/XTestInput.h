#pragma once

// Real input events for end-to-end editor tests: the X server's XTest extension makes pointer and
// key events as if a user moved the mouse and typed, so they reach whichever client owns the window
// under the pointer (or the focus) exactly as a user's do, through that client's own event loop.
// The events go through the test's own connection to the server (XvfbTestDisplay::get()).
// Xlib's own declarations of these two, without its macros (None, Bool, Status...), which clash
// with GoogleTest's and JUCE's names in the files that include this.
typedef struct _XDisplay Display;
typedef unsigned long Window;

#include <chrono>
#include <initializer_list>

class XTestInput
{
public:
    /** `pointerDeadline` bounds the wait of releaseButton() (see there); a test of that wait
        shortens it, every other caller keeps the far one. */
    explicit XTestInput (::Display* display, std::chrono::milliseconds pointerDeadline = std::chrono::seconds (60));

    /** False when the server lacks XTest (every Xvfb has it). */
    bool isAvailable() const { return available; }

    /** Moves the pointer to a point of a window, in that window's pixels. */
    void moveTo (::Window window, int x, int y);

    void pressButton (int button = 1);

    /** Releases the button and returns once the server has delivered the press and the release to
        the window's client, also when a window manager held them back (see the .cpp). A pointer
        still held at the deadline fails the test, saying so: the keys typed next could otherwise
        reach the client before the click. */
    void releaseButton (int button = 1);

    /** Moves there, then presses and releases the button. */
    void click (::Window window, int x, int y, int button = 1);

    /** Moves there, presses, moves to the second point in a few steps, releases. */
    void drag (::Window window, int fromX, int fromY, int toX, int toY, int button = 1);

    /** Presses and releases a key (an X keysym such as XK_e) while the modifiers are held. */
    void tapKey (unsigned long keysym, std::initializer_list<unsigned long> modifierKeysyms = {});

private:
    void key (unsigned long keysym, bool down);
    void flush();
    void waitUntilThePointerIsFree();

    ::Display* display;
    std::chrono::milliseconds pointerDeadline;
    bool available = false;
};
