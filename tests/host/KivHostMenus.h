#pragma once

// The pad menu of a plug-in's editor shown by a host (KivHostEditorWindow), chosen from as a user
// does, with real X input: the menu is a window of the plug-in's own on the desktop.
#include "host/KivHostEditorWindow.h"
#include "host/KivShownAlert.h"

#include <X11/keysym.h>

#include <algorithm>

namespace KivHostMenus
{
    // The editor at 1400 x 1002, its content's own pixels: pad 1, bottom left in the grid.
    inline const juce::Point<int> padOne { 420, 740 };

    // The pad menu, in its window's pixels: its items 21 apart under the swatches, "Color..."
    // first. Down steps from item to item, the swatches first.
    inline juce::Rectangle<int> padMenuRow (int item) { return { 4, 46 + 21 * item, 150, 12 }; }
    constexpr int colourItem = 0, makeChromaticItem = 1, savePadItem = 4, loadPadItem = 5;

    inline bool areaDiffers (const juce::Image& before, const juce::Image& now, juce::Rectangle<int> area, int percent)
    {
        if (! now.isValid() || now.getBounds() != before.getBounds())
            return false;

        int differing = 0, looked = 0;

        for (int y = area.getY(); y < area.getBottom(); y += 4)
            for (int x = area.getX(); x < area.getRight(); x += 4, ++looked)
                differing += KivShownAlert::nearColour (before.getPixelAt (x, y), now.getPixelAt (x, y)) ? 0 : 1;

        return differing * 100 > looked * percent;
    }

    // Whether a menu's window has drawn its background all down its left edge, where no item's
    // light reaches: before it draws, the window shows what lies beneath it.
    inline bool leftEdgeDrawn (const juce::Image& picture)
    {
        const auto background = picture.getPixelAt (1, picture.getHeight() / 2);

        for (int y = 2; y < picture.getHeight() - 2; ++y)
            if (! KivShownAlert::nearColour (picture.getPixelAt (1, y), background))
                return false;

        return true;
    }

    // A menu of the plug-in's (a window of its own on the desktop) opened by a click at `where`:
    // the one new viewable window once it has drawn all of itself; 0 when none came.
    inline ::Window openMenu (KivHostEditorWindow& window, XvfbTestDisplay& display, juce::Point<int> where, int button,
                       bool waitForItsLeftEdge = false)
    {
        const auto shownBefore = window.desktopWindows();
        window.input().click (window.pluginWindow(), where.x, where.y, button);
        ::Window menu = 0;

        KivHostEditorWindow::pumpUntil ([&]
        {
            for (const auto shown : window.desktopWindows())
                if (std::find (shownBefore.begin(), shownBefore.end(), shown) == shownBefore.end() && display.isViewable (shown))
                    menu = shown;

            if (menu == 0)
                return false;

            // JUCE's VST2 wrapper and a window not drawn yet show black at the edges.
            const auto picture = display.capture (menu);

            for (int y = 0; y < picture.getHeight(); ++y)
                if (picture.getPixelAt (picture.getWidth() - 1, y) == juce::Colours::black)
                    return false;

            return picture.isValid() && (! waitForItsLeftEdge || leftEdgeDrawn (picture));
        });

        return menu;
    }

    inline bool menuGone (KivHostEditorWindow& window, ::Window menu)
    {
        const auto desktop = window.desktopWindows();
        return std::find (desktop.begin(), desktop.end(), menu) == desktop.end();
    }

    // Chooses an item of pad 1's menu as a user does: the pointer on it, lit, clicked. JUCE's menu
    // takes a click only once it has been open a while: the click comes again until it is taken.
    // With the keys (Down until it is lit, Return) the window system's focus never leaves the
    // editor's window; with the click it goes to the menu's window, which is gone when the box
    // comes up.
    inline bool choosePadMenuItem (KivHostEditorWindow& window, XvfbTestDisplay& display, int item, bool byKeys)
    {
        const auto menu = openMenu (window, display, padOne, 3);

        if (menu == 0)
        {
            ADD_FAILURE() << "no pad menu";
            return false;
        }

        const auto unlit = display.capture (menu);
        const auto row = padMenuRow (item);
        const auto lit = [&] { return areaDiffers (unlit, display.capture (menu), row, 30); };

        if (byKeys)
        {
            // The swatches take the first step (their row shows no light), each item one more.
            for (int i = 0; i < item + 2; ++i)
                window.input().tapKey (XK_Down);
        }
        else
        {
            window.input().moveTo (menu, row.getCentreX(), row.getCentreY());
        }

        if (! KivHostEditorWindow::pumpUntil (lit))
        {
            ADD_FAILURE() << "the item is not lit";
            return false;
        }

        if (byKeys)
        {
            window.input().tapKey (XK_Return);
            return KivHostEditorWindow::pumpUntil ([&] { return menuGone (window, menu); });
        }

        return window.clickUntilGone (menu, row.getCentre());
    }
}
