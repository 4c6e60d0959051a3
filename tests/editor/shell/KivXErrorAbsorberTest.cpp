// The process's X error handler stands for a host's: GTK's default one ends the program, like the
// one each case installs first. Each case runs in a child process of its own (a death test,
// re-executed, so it starts with a fresh server, a fresh JUCE connection and no handler of ours
// yet): the child survives an error of JUCE's connection and ends with the host's handler's code
// at an error of any other connection.
// GoogleTest's headers come before Xlib's, whose macros (None among them) they would not survive.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/shell/platform/KivXErrorAbsorber.h"

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace
{
    // The step of the child that is running: the host's handler ends the process with it, so the
    // parent learns which request reached the handler.
    std::atomic<int> step { 0 };

    int endTheHost (::Display*, XErrorEvent* event)
    {
        std::fprintf (stderr, "the host's handler got error %d of request %d in step %d\n", event->error_code,
                      event->request_code, step.load());
        _exit (step.load());
    }

    // A later plug-in's handler, installed over ours: it counts, then passes every error on to the
    // handler it replaced, as such handlers do.
    XErrorHandler replacedByLater = nullptr;
    std::atomic<int> seenByLater { 0 };

    int laterPluginsHandler (::Display* display, XErrorEvent* event)
    {
        ++seenByLater;
        return replacedByLater != nullptr ? replacedByLater (display, event) : 0;
    }

    [[noreturn]] void fail (int code, const char* what)
    {
        std::fprintf (stderr, "%s\n", what);
        _exit (code);
    }

    ::Display* jucesDisplay()
    {
        return juce::XWindowSystem::getInstance()->getDisplay();
    }

    // What a child does first: a far deadline (a hang ends it with SIGALRM rather than holding up
    // the run), and away with the temporary home its test made, which the child never gets to
    // remove since it ends with _exit.
    void startChild()
    {
        alarm (60);
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        if (home.getFileName().startsWith ("kivbeat-test-home-"))
            home.deleteRecursively();
    }

    // A window another client made and has destroyed, as a window manager drops a frame.
    ::Window goneWindow (::Display* owner)
    {
        const auto window = XCreateSimpleWindow (owner, DefaultRootWindow (owner), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow (owner, window);
        XSync (owner, False);
        return window;
    }

    // The request that failed in the field: climbing the window tree from a window that is gone.
    void queryTree (::Display* display, ::Window window)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
            XFree (children);

        XSync (display, False);
    }

    constexpr int stepOfOtherConnection = 2;

    // An error on JUCE's connection, which must stay in the plug-in (step 1), then one on `other`,
    // which must reach the host's handler and end the child with stepOfOtherConnection.
    [[noreturn]] void errOnJucesThenOn (::Display* other, ::Window gone, int code, const char* whatElse)
    {
        step = 1;
        queryTree (jucesDisplay(), gone);
        step = stepOfOtherConnection;
        queryTree (other, gone);
        fail (code, whatElse);
    }
}

class KivXErrorAbsorberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The child starts the test program again instead of forking this one: this process has
        // threads, a server and a JUCE connection that a forked copy would share.
        ::testing::GTEST_FLAG (death_test_style) = "threadsafe";
    }
};

TEST_F (KivXErrorAbsorberTest, JucesConnectionsErrorsAreAbsorbedAndOtherConnectionsStillReachTheHostsHandler)
{
    EXPECT_EXIT (
        {
            startChild();
            XSetErrorHandler (&endTheHost);
            KivXErrorAbsorber::absorbJuceDisplayErrors();

            if (! KivXErrorAbsorber::absorbs (jucesDisplay()))
                fail (10, "JUCE's connection is not registered");

            auto* other = XOpenDisplay (nullptr);
            const auto gone = goneWindow (other);

            errOnJucesThenOn (other, gone, 11, "an error of another connection did not reach the host's handler");
        },
        ::testing::ExitedWithCode (stepOfOtherConnection), "");
}

TEST_F (KivXErrorAbsorberTest, AHandlerInstalledAfterOursPassesOnThroughOursWhichIsNeverInstalledAgain)
{
    EXPECT_EXIT (
        {
            startChild();
            XSetErrorHandler (&endTheHost);
            KivXErrorAbsorber::absorbJuceDisplayErrors();
            replacedByLater = XSetErrorHandler (&laterPluginsHandler);

            // Another editor of ours, and a new connection, after the later handler came.
            auto* other = XOpenDisplay (nullptr);
            auto* registeredLater = XOpenDisplay (nullptr);
            KivXErrorAbsorber::absorbJuceDisplayErrors();

            if (! KivXErrorAbsorber::absorbErrorsOf (registeredLater))
                fail (10, "a second connection could not be registered");

            if (XSetErrorHandler (&laterPluginsHandler) != &laterPluginsHandler)
                fail (11, "ours was installed again over the later handler, which passes on to ours: a loop");

            const auto gone = goneWindow (other);

            step = 1;
            queryTree (jucesDisplay(), gone);
            queryTree (registeredLater, gone);

            if (seenByLater != 2)
                fail (12, "the later handler did not see the errors it passed on to ours");

            step = stepOfOtherConnection;
            queryTree (other, gone);
            fail (13, "an error of another connection did not reach the host's handler");
        },
        ::testing::ExitedWithCode (stepOfOtherConnection), "");
}

TEST_F (KivXErrorAbsorberTest, AClosedConnectionIsForgottenSoANewOneAtItsAddressReachesTheHostsHandler)
{
    EXPECT_EXIT (
        {
            startChild();
            XSetErrorHandler (&endTheHost);
            KivXErrorAbsorber::absorbJuceDisplayErrors();

            if (KivXErrorAbsorber::absorbErrorsOf (nullptr) || KivXErrorAbsorber::absorbs (nullptr))
                fail (10, "no connection was registered");

            // Each connection closed frees its place: twice as many as there are places, one after
            // the other, are all registered.
            for (int i = 0; i < 2 * KivXErrorAbsorber::maximumConnections; ++i)
            {
                auto* closing = XOpenDisplay (nullptr);

                if (! KivXErrorAbsorber::absorbErrorsOf (closing) || ! KivXErrorAbsorber::absorbs (closing))
                    fail (11, "a connection could not be registered while the earlier ones were closed");

                XCloseDisplay (closing);

                // Compared by address only: the connection is gone.
                if (KivXErrorAbsorber::absorbs (closing))
                    fail (12, "a closed connection is still registered");
            }

            if (! KivXErrorAbsorber::absorbs (jucesDisplay()))
                fail (13, "closing other connections unregistered JUCE's");

            // Xlib often places the next connection where the last one was; then the host's
            // handler must get its errors all the same.
            auto* other = XOpenDisplay (nullptr);
            const auto gone = goneWindow (other);

            errOnJucesThenOn (other, gone, 14, "an error of a new connection did not reach the host's handler");
        },
        ::testing::ExitedWithCode (stepOfOtherConnection), "");
}
