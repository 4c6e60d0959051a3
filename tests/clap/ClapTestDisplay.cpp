/*
 * Opens the private X server's display and gives tests a mapped parent window to embed an editor
 * in, plus a list of any window's direct children.
 */
#include "clap/ClapTestDisplay.h"

ClapTestDisplay::ClapTestDisplay()
{
    if (! server.isOpen())
        error = server.startError();
}

ClapTestDisplay::~ClapTestDisplay() = default;

::Window ClapTestDisplay::createParentWindow (int width, int height)
{
    const auto screen = DefaultScreen (get());
    const auto window = XCreateSimpleWindow (get(), RootWindow (get(), screen), 0, 0, (unsigned) width,
                                             (unsigned) height, 0, BlackPixel (get(), screen),
                                             BlackPixel (get(), screen));
    XMapWindow (get(), window);
    // XSync waits until the server has handled the create and map requests, so the window exists
    // and is mapped before its id is handed to a plug-in.
    XSync (get(), False);
    return window;
}

std::vector<::Window> ClapTestDisplay::childrenOf (::Window window) const
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> result;

    // Flushes requests still buffered on this connection so the tree that is read includes them.
    XSync (get(), False);

    // XQueryTree returns zero on failure; the result then stays empty and there is no list to
    // free.
    if (XQueryTree (get(), window, &root, &parent, &children, &count) != 0)
    {
        result.assign (children, children + count);
        XFree (children);
    }

    return result;
}
