#include "host/KivXErrorCount.h"
#include "host/KivHostEditorWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <array>
#include <mutex>

#include <dlfcn.h>

namespace
{
    // Xlib calls the handler on whichever thread read the error off its connection (the message
    // thread for every connection here, but the lock costs nothing).
    struct CountedXErrors
    {
        std::mutex lock;
        int count = 0;
        std::array<XErrorEvent, 64> first {};
        // The test's own connection: its look-ups of other clients' windows (which may be gone by
        // the time the server reads them) are the test's business, not the host's or the plug-in's.
        ::Display* ownConnection = nullptr;
        int ownCount = 0;
        bool installed = false;
    };

    CountedXErrors& countedXErrors()
    {
        static CountedXErrors counted;
        return counted;
    }

    int countHostAndPlugInXErrors (::Display*, XErrorEvent* error)
    {
        auto& counted = countedXErrors();
        const std::lock_guard<std::mutex> guard (counted.lock);

        if (error->display == counted.ownConnection)
        {
            ++counted.ownCount;
            return 0;
        }

        if (counted.count < (int) counted.first.size())
            counted.first[(size_t) counted.count] = *error;

        ++counted.count;
        return 0;
    }

    using XErrorHandlerFunction = int (*) (::Display*, XErrorEvent*);
}

KivXErrorCount::KivXErrorCount (XvfbTestDisplay& displayToUse) : display (displayToUse)
{
    auto& counted = countedXErrors();
    EXPECT_FALSE (counted.installed) << "one error count at a time";
    counted.installed = true;

    // Whatever the test's own connection still had to say belongs to the time before.
    XSync (display.get(), False);
    {
        const std::lock_guard<std::mutex> guard (counted.lock);
        counted.count = 0;
        counted.ownCount = 0;
        counted.ownConnection = display.get();
    }

    replaced = reinterpret_cast<void*> (XSetErrorHandler (&countHostAndPlugInXErrors));
}

KivXErrorCount::~KivXErrorCount()
{
    XSync (display.get(), False);

    // A handler of a module that has been unloaded since would be called into unmapped code at
    // the next error: the counting handler stays then (it ignores errors, as the test display's
    // own handler does).
    Dl_info where {};

    if (replaced != nullptr && dladdr (replaced, &where) != 0)
        XSetErrorHandler (reinterpret_cast<XErrorHandlerFunction> (replaced));

    countedXErrors().installed = false;
}

void KivXErrorCount::takeBack()
{
    XSetErrorHandler (&countHostAndPlugInXErrors);
}

int KivXErrorCount::count()
{
    KivHostEditorWindow::pumpPending();
    XSync (display.get(), False);
    KivHostEditorWindow::pumpPending();

    auto& counted = countedXErrors();
    const std::lock_guard<std::mutex> guard (counted.lock);
    return counted.count;
}

juce::String KivXErrorCount::describe (int from) const
{
    auto& counted = countedXErrors();
    const std::lock_guard<std::mutex> guard (counted.lock);
    const auto kept = std::min (counted.count, (int) counted.first.size());
    const auto shownEnd = std::min (kept, from + 8);
    juce::String text;

    for (int i = std::max (from, 0); i < shownEnd; ++i)
    {
        const auto& error = counted.first[(size_t) i];
        char name[128] {};
        XGetErrorText (display.get(), error.error_code, name, (int) sizeof (name));
        text << juce::String (name).upToFirstOccurrenceOf (" ", false, false) << " on 0x"
             << juce::String::toHexString ((juce::int64) error.resourceid) << " (request " << (int) error.request_code
             << "." << (int) error.minor_code << ")\n";
    }

    if (counted.count > shownEnd)
        text << "... " << (counted.count - std::max (shownEnd, from)) << " more\n";

    if (counted.ownCount > 0)
        text << "(and " << counted.ownCount << " of the test's own look-ups, not counted)\n";

    return text;
}
