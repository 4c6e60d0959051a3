// Whether a component would be seen in its window, as the editor's timers ask it many times a
// second: every component up to the one on the desktop must be visible, and the answer needs no
// request to the X server.

#include "editor/shell/KivShownInWindow.h"

#include <gtest/gtest.h>

namespace
{
    struct ShownCase
    {
        const char* name;
        bool onDesktop, windowVisible, pageVisible, itemVisible, expected;
    };

    // A window with a page holding an item, as the editor holds its pages and their widgets.
    struct Window : public juce::Component
    {
        explicit Window (const ShownCase& c)
        {
            setSize (200, 200);
            page.setBounds (0, 0, 200, 200);
            item.setBounds (10, 10, 20, 20);
            addChildComponent (page);
            page.addChildComponent (item);
            page.setVisible (c.pageVisible);
            item.setVisible (c.itemVisible);

            if (c.onDesktop)
                addToDesktop (0);

            setVisible (c.windowVisible);
        }

        ~Window() override { removeFromDesktop(); }

        juce::Component page, item;
    };
}

TEST (KivShownInWindow, AskTheVisibilityOfEveryComponentUpToTheWindow)
{
    const ShownCase cases[] = {
        { "all visible in a window", true, true, true, true, true },
        { "the item hidden", true, true, true, false, false },
        { "its page hidden", true, true, false, true, false },
        { "the window hidden", true, false, true, true, false },
        { "in no window", false, true, true, true, false },
    };

    for (const auto& c : cases)
    {
        Window window (c);
        EXPECT_EQ (KivShownInWindow::check (window.item), c.expected) << c.name;
        // The same answers as the library's own test, which also asks whether the window is
        // minimised.
        EXPECT_EQ (KivShownInWindow::check (window.item), window.item.isShowing()) << c.name;
        EXPECT_EQ (KivShownInWindow::check (window), window.isShowing()) << c.name;
    }
}
