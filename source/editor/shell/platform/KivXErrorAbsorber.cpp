// JUCE's own X connection is registered here, so this file needs JUCE's X11 declarations (and with
// them Xlib's macros): it compiles on its own, never grouped with other sources (plugin/CMakeLists.txt).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/shell/platform/KivXErrorAbsorber.h"

#if JUCE_LINUX || JUCE_BSD

#include <atomic>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace
{
    using CloseHook = int (*) (::Display*, XExtCodes*);

    // The three calls of Xlib this needs, from the libX11 already in the process.
    struct XlibCalls
    {
        XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;
        XExtCodes* (*addExtension) (::Display*) = nullptr;
        CloseHook (*setCloseDisplay) (::Display*, int, CloseHook) = nullptr;

        static const XlibCalls* find()
        {
            static const XlibCalls calls = []
            {
                XlibCalls found;

                // Only a library that is loaded already (a connection exists, so it is); the handle
                // is kept for ever, so the library the handler and the close hooks were given to
                // stays mapped whatever JUCE does with its own handle.
                if (auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
                {
                    found.setErrorHandler = reinterpret_cast<decltype (found.setErrorHandler)> (dlsym (library, "XSetErrorHandler"));
                    found.addExtension = reinterpret_cast<decltype (found.addExtension)> (dlsym (library, "XAddExtension"));
                    found.setCloseDisplay = reinterpret_cast<decltype (found.setCloseDisplay)> (dlsym (library, "XESetCloseDisplay"));
                }

                return found;
            }();

            const auto complete = calls.setErrorHandler != nullptr && calls.addExtension != nullptr
                                  && calls.setCloseDisplay != nullptr;
            return complete ? &calls : nullptr;
        }
    };

    // The registered connections. Errors are handled on whatever thread uses a connection (the
    // host's threads too), so the handler reads these without a lock; a slot is claimed and freed
    // by compare-and-swap.
    std::atomic<::Display*> absorbed[KivXErrorAbsorber::maximumConnections] {};

    // The handler that was in place before ours. Ours is in place from the moment XSetErrorHandler
    // returns, the one it replaced is stored a moment later: `previousKnown` tells the two apart.
    std::atomic<XErrorHandler> previousHandler { nullptr };
    std::atomic<bool> previousKnown { false };

    bool isAbsorbed (const ::Display* display) noexcept
    {
        if (display == nullptr)
            return false;

        for (const auto& slot : absorbed)
            if (slot.load (std::memory_order_acquire) == display)
                return true;

        return false;
    }

    // The process's X error handler from the first registration on. It must stay valid as long as
    // the process lives: it uses only this file's atomics and the previous handler's pointer.
    int absorbOrPassOn (::Display* display, XErrorEvent* event)
    {
        if (isAbsorbed (event != nullptr ? event->display : display))
            return 0;

        // An error of another thread in the instant between installing and storing waits for the
        // store rather than being lost (the installing thread makes no X call in between).
        while (! previousKnown.load (std::memory_order_acquire))
            std::this_thread::yield();

        // Xlib's initial handler is never null, but a handler someone else set may be.
        if (const auto previous = previousHandler.load (std::memory_order_acquire))
            return previous (display, event);

        return 0;
    }

    // Called by XCloseDisplay of a registered connection, after its last error and before Xlib
    // frees it, on the thread that closes it.
    int forgetClosedDisplay (::Display* display, XExtCodes*)
    {
        for (auto& slot : absorbed)
        {
            auto expected = display;
            slot.compare_exchange_strong (expected, nullptr, std::memory_order_acq_rel);
        }

        return 0;
    }

    void installHandlerOnce (const XlibCalls& xlib)
    {
        static std::once_flag installed;

        std::call_once (installed, [&xlib]
        {
            previousHandler.store (xlib.setErrorHandler (&absorbOrPassOn), std::memory_order_release);
            previousKnown.store (true, std::memory_order_release);
        });
    }
}

void KivXErrorAbsorber::absorbJuceDisplayErrors()
{
    // getInstance opens JUCE's connection when no window of this module has done so yet; without
    // an X server it holds none.
    if (auto* windowing = juce::XWindowSystem::getInstance())
        absorbErrorsOf (windowing->getDisplay());
}

bool KivXErrorAbsorber::absorbErrorsOf (::Display* display)
{
    if (display == nullptr)
        return false;

    if (isAbsorbed (display))
        return true;

    const auto* xlib = XlibCalls::find();

    if (xlib == nullptr)
        return false;

    std::atomic<::Display*>* claimed = nullptr;

    for (auto& slot : absorbed)
    {
        ::Display* expected = nullptr;

        if (slot.compare_exchange_strong (expected, display, std::memory_order_acq_rel))
        {
            claimed = &slot;
            break;
        }
    }

    if (claimed == nullptr)
    {
        jassertfalse; // more connections than any module keeps
        return false;
    }

    // Without the hook, the connection would stay registered after it closed: keep nothing that
    // could not be forgotten.
    auto* codes = xlib->addExtension (display);

    if (codes == nullptr)
    {
        claimed->store (nullptr, std::memory_order_release);
        return false;
    }

    xlib->setCloseDisplay (display, codes->extension, &forgetClosedDisplay);
    installHandlerOnce (*xlib);
    return true;
}

bool KivXErrorAbsorber::absorbs (const ::Display* display) noexcept
{
    return isAbsorbed (display);
}

#else

void KivXErrorAbsorber::absorbJuceDisplayErrors() {}
bool KivXErrorAbsorber::absorbErrorsOf (::Display*) { return false; }
bool KivXErrorAbsorber::absorbs (const ::Display*) noexcept { return false; }

#endif
