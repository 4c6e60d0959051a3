/*
 * Creates and maps a white top-level window that listens only for key presses; keysReceived()
 * drains the presses queued for it into a running total, and the destructor destroys it and
 * discards what is still queued. Every request is followed by XSync, so the server has acted on it
 * before the call returns.
 */
#include "support/XOtherProgramWindow.h"

#include <X11/Xlib.h>

XOtherProgramWindow::XOtherProgramWindow (::Display* d, int x, int y, int width, int height) : display (d)
{
    const auto screen = DefaultScreen (display);
    window = XCreateSimpleWindow (display, RootWindow (display, screen), x, y, (unsigned) width, (unsigned) height, 0,
                                  WhitePixel (display, screen), WhitePixel (display, screen));
    XSelectInput (display, window, KeyPressMask);
    XMapWindow (display, window);
    XSync (display, False);
}

XOtherProgramWindow::~XOtherProgramWindow()
{
    XDestroyWindow (display, window);
    XSync (display, False);

    // What it was sent is of no use to anyone else reading the connection.
    XEvent event;
    while (XCheckWindowEvent (display, window, KeyPressMask, &event)) {}
}

void XOtherProgramWindow::takeKeyboardFocus()
{
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
}

bool XOtherProgramWindow::hasKeyboardFocus() const
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    return focus == window;
}

int XOtherProgramWindow::keysReceived()
{
    XSync (display, False);
    XEvent event;

    // Each call adds to the total only the presses newly taken from the queue, after the XSync has
    // brought in everything the server had already sent.
    while (XCheckWindowEvent (display, window, KeyPressMask, &event))
        ++keys;

    return keys;
}
