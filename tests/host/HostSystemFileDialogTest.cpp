// "Load Pad" through the desktop's own file dialog (a stand-in zenity, support/KivDialogStandIns.h)
// in a module's editor as a host shows it: the pad picked loads, and the host's process is left as
// it was (its working folder and environment; the dialog holds none of its files, and no process
// is left behind when the editor closes with the dialog up). Under a window manager the dialog is
// a transient of the host's window and stays in front of the editor when it is clicked.
#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"
#include "host/KivHostMenus.h"
#include "host/KivXErrorCount.h"
#include "support/KivDialogStandIns.h"
#include "support/KivWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>


namespace
{
    using KivHostMenus::loadPadItem;

    float pitchOfPadOne (juce::AudioPluginInstance& instance)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (64) == "Pitch 01")
                return parameter->getValue();

        return -1.0f;
    }

    // The top-level window (a child of the root: a window manager's frame) that holds `window`.
    ::Window topLevelOf (::Display* display, ::Window window)
    {
        for (;;)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
                return 0;

            if (children != nullptr)
                XFree (children);

            if (parent == root)
                return window;

            window = parent;
        }
    }

    // Whether the first window is stacked above the second (both top-level).
    bool stackedAbove (::Display* display, ::Window upper, ::Window lower)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return false;

        const std::vector<::Window> order (children, children + count);   // bottom first
        XFree (children);
        const auto at = [&] (::Window w) { return std::find (order.begin(), order.end(), w) - order.begin(); };
        return at (upper) < (long) order.size() && at (lower) < (long) order.size() && at (upper) > at (lower);
    }

    // The stand-in's window: the one on the desktop that carries its process id.
    ::Window windowOfProcess (::Display* display, pid_t pid)
    {
        const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
        std::vector<::Window> pending { DefaultRootWindow (display) };

        while (! pending.empty())
        {
            const auto window = pending.back();
            pending.pop_back();
            ::Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;

            if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success
                && data != nullptr)
            {
                const auto owner = *reinterpret_cast<unsigned long*> (data);
                XFree (data);

                if (items == 1 && owner == (unsigned long) pid)
                    return window;
            }

            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
            {
                pending.insert (pending.end(), children, children + count);
                XFree (children);
            }
        }

        return 0;
    }
}

class HostSystemFileDialogTest : public KivHostFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (display.isOpen()) << display.startError();
        padFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Pads").getChildFile ("From Dialog.kivbeatpad");
        ASSERT_TRUE (padFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (padFile.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<pad name=\"From Dialog\" pitch=\"0.75\"/>\r\n"));
    }

    struct Shown
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<KivHostEditorWindow> window;
    };

    // The module's editor at 1400 x 1002, the size the pad menu's positions are for.
    Shown show (bool vst2)
    {
        Shown shown { vst2 ? createVst2Instance() : createInstance(), nullptr };

        if (shown.instance == nullptr)
            return shown;

        shown.window = std::make_unique<KivHostEditorWindow> (*shown.instance, display);

        if (! shown.window->waitUntilShown() || shown.window->resizeFromHost (1400, 1002).toString() != "0 0 1400 1002")
            shown.window.reset();

        return shown;
    }

    // "Load Pad" clicked in pad 1's menu; the stand-in it started (pid -1 when none).
    KivDialogStandIns::Started chooseLoadPad (Shown& shown, KivDialogStandIns& standIns, size_t count = 1)
    {
        EXPECT_TRUE (KivHostMenus::choosePadMenuItem (*shown.window, display, loadPadItem, false));
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return standIns.started().size() >= count; })) << "no dialog started";
        auto all = standIns.started();
        std::sort (all.begin(), all.end(), [] (auto& a, auto& b) { return a.pid < b.pid; });
        return all.size() >= count ? all[count - 1] : KivDialogStandIns::Started {};
    }

    void expectPickLoadsAndHostAsItWas (bool vst2);
    void expectClosingLeavesNoProcess (bool vst2);
    void expectDialogStaysInFront (bool vst2);

    XvfbTestDisplay& display = XvfbTestDisplay::shared();
    juce::File padFile;
};

void HostSystemFileDialogTest::expectPickLoadsAndHostAsItWas (bool vst2)
{
    KivDialogStandIns standIns (KivDialogStandIns::Desktop::zenityOnly);
    auto shown = show (vst2);
    ASSERT_NE (shown.window, nullptr) << "the editor did not show at 1400 x 1002";
    const auto folderBefore = KivDialogStandIns::workingFolder();
    const auto environmentBefore = KivDialogStandIns::environment();
    const auto pitchBefore = pitchOfPadOne (*shown.instance);

    const auto dialog = chooseLoadPad (shown, standIns);
    ASSERT_GT (dialog.pid, 0);
    EXPECT_EQ (dialog.windowId, std::to_string (shown.window->hostWindow())) << "the host's window holds the editor";
    EXPECT_EQ (dialog.descriptors, "0 1 2") << "the dialog holds none of the host's files";
    EXPECT_EQ (KivDialogStandIns::workingFolder(), folderBefore);
    EXPECT_EQ (KivDialogStandIns::environment(), environmentBefore);

    standIns.answer (0, padFile.getFullPathName().toStdString() + "\n");
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return std::abs (pitchOfPadOne (*shown.instance) - 0.75f) < 1.0e-4f; }))
        << "the pad did not load: Pitch 01 is " << pitchOfPadOne (*shown.instance) << ", was " << pitchBefore;
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return KivDialogStandIns::isGone (dialog.pid); })) << "not reaped";
    EXPECT_EQ (KivDialogStandIns::workingFolder(), folderBefore) << "the host's working folder";
    EXPECT_EQ (KivDialogStandIns::environment(), environmentBefore) << "the host's environment";
}

void HostSystemFileDialogTest::expectClosingLeavesNoProcess (bool vst2)
{
    // The dialog shows a window, which the editor keeps in front of the host's.
    KivDialogStandIns standIns (KivDialogStandIns::Desktop::zenityOnly, true);

    // The editor closed by the host with the dialog up; then the plug-in deleted with it up. A GTK
    // host ends on the first X error, so none may come.
    for (const auto unload : { false, true })
    {
        auto shown = show (vst2);
        ASSERT_NE (shown.window, nullptr);
        const auto dialog = chooseLoadPad (shown, standIns, unload ? 2 : 1);
        ASSERT_GT (dialog.pid, 0);
        KivXErrorCount errors (display);

        shown.window.reset();

        if (unload)
            shown.instance.reset();

        KivHostEditorWindow::pumpPending();
        EXPECT_EQ (errors.count(), 0) << "X errors: " << errors.describe();

        EXPECT_TRUE (KivDialogStandIns::isGone (dialog.pid)) << (unload ? "plug-in deleted" : "editor closed")
                                                             << ": the dialog still runs or is a zombie";
    }
}

TEST_F (HostSystemFileDialogTest, Vst3APadPickedInTheSystemsDialogLoadsAndTheHostIsLeftAsItWas) { expectPickLoadsAndHostAsItWas (false); }
TEST_F (HostSystemFileDialogTest, Vst2APadPickedInTheSystemsDialogLoadsAndTheHostIsLeftAsItWas) { expectPickLoadsAndHostAsItWas (true); }
TEST_F (HostSystemFileDialogTest, Vst3ClosingWithTheDialogUpLeavesNoProcess) { expectClosingLeavesNoProcess (false); }
TEST_F (HostSystemFileDialogTest, Vst2ClosingWithTheDialogUpLeavesNoProcess) { expectClosingLeavesNoProcess (true); }

class HostSystemFileDialogUnderAWindowManagerTest : public HostSystemFileDialogTest
{
protected:
    static void SetUpTestSuite() { manager = std::make_unique<KivWindowManager> (XvfbTestDisplay::shared()); }
    static void TearDownTestSuite() { manager.reset(); }

    void SetUp() override
    {
        HostSystemFileDialogTest::SetUp();
        ASSERT_TRUE (manager->isRunning()) << manager->startError();
    }

    static inline std::unique_ptr<KivWindowManager> manager;
};

void HostSystemFileDialogTest::expectDialogStaysInFront (bool vst2)
{
    KivDialogStandIns standIns (KivDialogStandIns::Desktop::zenityOnly, true);
    auto shown = show (vst2);
    ASSERT_NE (shown.window, nullptr);
    const auto dialog = chooseLoadPad (shown, standIns);
    ASSERT_TRUE (dialog.showsWindow);

    auto* x = display.get();
    const auto host = shown.window->hostWindow();
    ::Window dialogWindow = 0;
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return (dialogWindow = windowOfProcess (x, dialog.pid)) != 0; }));

    ::Window parent = 0;
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return XGetTransientForHint (x, dialogWindow, &parent) != 0 && parent == host; }))
        << "the dialog is no transient of the host's window";

    // A click into the editor: the window manager raises the host's window, and its transient
    // with it, above it.
    shown.window->input().click (shown.window->pluginWindow(), 244, 19, 1);
    KivHostEditorWindow::pumpUntil ([&] { XSync (x, False); return true; });
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return stackedAbove (x, topLevelOf (x, dialogWindow), topLevelOf (x, host)); }))
        << "the dialog went behind the editor";

    standIns.answer (1, "");
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return KivDialogStandIns::isGone (dialog.pid); }));
}

TEST_F (HostSystemFileDialogUnderAWindowManagerTest, Vst3TheDialogStaysInFrontOfTheEditorItBelongsTo) { expectDialogStaysInFront (false); }
TEST_F (HostSystemFileDialogUnderAWindowManagerTest, Vst2TheDialogStaysInFrontOfTheEditorItBelongsTo) { expectDialogStaysInFront (true); }
