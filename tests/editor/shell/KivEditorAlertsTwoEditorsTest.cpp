// Two instances' editors open in one process, as a host shows them, on the one JUCE both run on.
// An alert that comes to the first takes the keyboard back only from a window of the first's own
// (its menu, gone as its choice told the problem), never from the second: not while the user types
// in the second's editor, nor from the second's menu, open or just gone. The window system's focus
// and the keys go through the X server as a user's do: a key typed goes to the window that holds
// the focus.

#include "editor/shell/KivEditorAlerts.h"
#include "editor/shell/KivEditorKeyboard.h"
#include "support/KivEditorTestRig.h"
#include "support/XTestInput.h"
#include "support/XvfbTestDisplay.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace EditorAlertsTwoEditorsTest
{
    using Layout = KivEditorTestRig::Layout;

    // Where the keyboard is when the first instance's alert comes.
    enum class Keyboard { inTheSecondEditor, inTheSecondsMenu, lentToTheSecondsMenuGone, lentToTheFirstsMenuGone };

    struct Case
    {
        const char* what;
        Keyboard keyboard;
        bool alertTakesIt;
    };

    ::Window windowOf (juce::Component& component)
    {
        return (::Window) (juce::pointer_sized_uint) component.getPeer()->getNativeHandle();
    }

    // JUCE reads the events its windows got so far (a wake-up makes its loop look at its
    // connection, which all its windows share).
    bool readWindowEvents (KivEditorTestRig& rig)
    {
        XvfbTestDisplay::shared().wakeClientOf (windowOf (rig.topLevel()));
        return KivEditorTestRig::waitForPostedMessages();
    }

    // The user clicks the editor: the window manager gives its window the window system's focus,
    // and JUCE reads that the window that had it lost it, remembering what had its focus there,
    // before the click reaches the editor.
    bool clickInto (KivEditorTestRig& rig)
    {
        XvfbTestDisplay::shared().focusAsClicked (windowOf (rig.topLevel()));

        if (! readWindowEvents (rig))
            return false;

        rig.click (*rig.content().padGrid);
        return readWindowEvents (rig);
    }

    // A menu of the editor's, opened over its content: a window of its own on the desktop that
    // takes the window system's focus as a click in it gives it (JUCE's press handler brings the
    // clicked window to the front, active). `whenGone` runs as the menu's choice does, once the
    // menu's window has gone.
    juce::Component* openMenuAndClickInIt (KivEditorTestRig& rig, std::function<void()> whenGone)
    {
        auto& desktop = juce::Desktop::getInstance();
        const auto windowsBefore = desktop.getNumComponents();
        juce::PopupMenu menu;
        menu.addItem (1, "An item");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&rig.content()),
                            [whenGone] (int) { whenGone(); });

        juce::Component* window = nullptr;
        const auto shown = KivEditorTestRig::waitUntil ([&]
        {
            window = desktop.getNumComponents() > windowsBefore ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
            return window != nullptr && window->isShowing() && XvfbTestDisplay::shared().isViewable (windowOf (*window));
        });

        if (! shown)
            return nullptr;

        window->getPeer()->toFront (true);
        return readWindowEvents (rig) ? window : nullptr;
    }
}

using namespace EditorAlertsTwoEditorsTest;

struct KivEditorAlertsTwoEditors : public ::testing::TestWithParam<Layout> {};

TEST_P (KivEditorAlertsTwoEditors, AnAlertTakesTheKeyboardOnlyFromAWindowOfItsOwnEditor)
{
    auto& display = XvfbTestDisplay::shared();
    XTestInput keys (display.get());
    ASSERT_TRUE (keys.isAvailable());

    const Case cases[] {
        { "the user types in the second's editor", Keyboard::inTheSecondEditor, false },
        { "the second's menu was clicked and is open", Keyboard::inTheSecondsMenu, false },
        { "the second's menu was clicked and went as the alert came", Keyboard::lentToTheSecondsMenuGone, false },
        { "the first's menu was clicked, and its choice told the problem", Keyboard::lentToTheFirstsMenuGone, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KivEditorTestRig first, second;
        first.openEditor (GetParam()).setSize (558, 501);
        second.openEditor (GetParam()).setSize (558, 501);
        first.topLevel().setTopLeftPosition (0, 0);
        second.topLevel().setTopLeftPosition (700, 0);
        auto& alerts = *first.content().alerts;
        const auto showAlert = [&alerts] { alerts.show ({ KivAlertNotice::Kind::problem, "KIV-Beat: Sample not loaded", "a sample" }); };

        // The user worked in the first editor before.
        ASSERT_TRUE (clickInto (first));
        ASSERT_TRUE (KivEditorKeyboard::isHeld (first.content()));

        // The second's menu, held safely: one that loses the focus to another window closes.
        juce::Component::SafePointer<juce::Component> menu;

        switch (c.keyboard)
        {
            case Keyboard::inTheSecondEditor:
                ASSERT_TRUE (clickInto (second));
                ASSERT_TRUE (KivEditorKeyboard::isHeld (second.content()));
                showAlert();
                break;

            case Keyboard::inTheSecondsMenu:
                ASSERT_TRUE (clickInto (second));
                menu = openMenuAndClickInIt (second, [] {});
                ASSERT_NE (menu, nullptr) << "no menu came";
                ASSERT_TRUE (menu->getPeer()->isFocused());
                showAlert();
                break;

            case Keyboard::lentToTheSecondsMenuGone:
            case Keyboard::lentToTheFirstsMenuGone:
            {
                const auto seconds = c.keyboard == Keyboard::lentToTheSecondsMenuGone;
                auto& owner = seconds ? second : first;
                ASSERT_TRUE (clickInto (owner));
                ASSERT_NE (openMenuAndClickInIt (owner, showAlert), nullptr) << "no menu came";

                // As a choice clicked in it: the menu's window goes, then the choice runs.
                juce::PopupMenu::dismissAllActiveMenus();
                ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alerts.isShowingAlert(); }));
                break;
            }
        }

        ASSERT_TRUE (alerts.isShowingAlert());
        EXPECT_EQ (alerts.box.hasKeyboardFocus (true), c.alertTakesIt);
        ASSERT_TRUE (readWindowEvents (first));

        if (! c.alertTakesIt)
        {
            EXPECT_FALSE (first.topLevel().getPeer()->isFocused()) << "the first's window took the window system's focus";

            if (c.keyboard == Keyboard::inTheSecondsMenu)
                EXPECT_TRUE (menu != nullptr && menu->getPeer()->isFocused()) << "the second's menu lost the window system's focus";
        }

        // Space typed next answers the alert when it took the keys, and leaves it up when they
        // stayed with the second's editor.
        if (c.keyboard == Keyboard::inTheSecondEditor || c.alertTakesIt)
        {
            keys.tapKey (XK_space);
            ASSERT_TRUE (readWindowEvents (first));
            EXPECT_NE (alerts.isShowingAlert(), c.alertTakesIt) << "Space went elsewhere";

            if (! c.alertTakesIt)
                EXPECT_TRUE (KivEditorKeyboard::isHeld (second.content())) << "the second lost the keyboard";
        }

        juce::PopupMenu::dismissAllActiveMenus();
        KivEditorTestRig::deliverPending();
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, KivEditorAlertsTwoEditors, ::testing::Values (Layout::onDesktop, Layout::insideWrapper),
                          [] (const ::testing::TestParamInfo<Layout>& info)
                          {
                              return info.param == Layout::onDesktop ? "OnTheDesktop" : "InsideAWrapper";
                          });
