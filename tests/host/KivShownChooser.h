#pragma once

// The toolbar's "Save preset." chooser as a host's user sees it in the plug-in's window: opened
// with a click on the toolbar's save button, found in a picture of the window by its colour,
// closed with a click on its "Cancel". Positions are the editor content's logical pixels (1400 x
// 1002 with the browser column, which a fresh home shows), scaled to the window as the content is.
#include "host/KivHostEditorWindow.h"

#include <algorithm>
#include <vector>

namespace KivShownChooser
{
    // JUCE's file dialog in the editor's look: its background and its buttons, a colour nothing
    // else of the editor uses.
    inline const juce::Colour background { 0xff263238 };

    // The dialog: 600 x 500, centred in the content; its "Cancel" at 831, 714, 66 x 26.
    inline const juce::Rectangle<double> logicalBounds { 400.0, 251.0, 600.0, 500.0 };
    inline const juce::Point<double> logicalCancel { 831.0 + 33.0, 714.0 + 13.0 };
    // The toolbar's floppy disk, 857, 2, 34 x 34.
    inline const juce::Point<double> logicalSaveButton { 857.0 + 17.0, 2.0 + 17.0 };

    inline double scaleOf (const KivHostEditorWindow& window)
    {
        return window.getEditor()->getWidth() / 1400.0;
    }

    inline juce::Point<int> onScreen (juce::Point<double> logical, double scale)
    {
        return (logical * scale).roundToInt();
    }

    /** Where the dialog shows in the picture: the columns and rows that hold its colour over at
        least a quarter of its height and width (the odd pixel of that shade in a pad's text is not
        it); empty when none shows. */
    inline juce::Rectangle<int> find (const juce::Image& picture)
    {
        if (! picture.isValid())
            return {};

        std::vector<int> columns ((size_t) picture.getWidth()), rows ((size_t) picture.getHeight());

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto p = picture.getPixelAt (x, y);

                if (std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen())
                        + std::abs (p.getBlue() - background.getBlue()) < 12)
                {
                    ++columns[(size_t) x];
                    ++rows[(size_t) y];
                }
            }

        // The extent of the entries that reach a quarter of the largest, and that largest.
        const auto extent = [] (const std::vector<int>& counts)
        {
            const auto most = *std::max_element (counts.begin(), counts.end());
            int first = -1, last = -1;

            for (int i = 0; i < (int) counts.size(); ++i)
                if (most >= 20 && counts[(size_t) i] * 4 >= most)
                {
                    first = first < 0 ? i : first;
                    last = i;
                }

            return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
        };

        const auto across = extent (columns);
        const auto down = extent (rows);

        if (across.isEmpty() || down.isEmpty())
            return {};

        return { across.getStart(), down.getStart(), across.getLength(), down.getLength() };
    }

    /** Whether the dialog shows where and as large as the content at the window's scale puts it,
        give or take the rounding of its edges. */
    inline bool isShownAtTheContentsScale (const juce::Image& picture, double scale)
    {
        const auto shown = find (picture);
        const auto expected = (logicalBounds * scale).toNearestInt();
        return ! shown.isEmpty() && std::abs (shown.getX() - expected.getX()) <= 3 && std::abs (shown.getY() - expected.getY()) <= 3
               && std::abs (shown.getRight() - expected.getRight()) <= 3 && std::abs (shown.getBottom() - expected.getBottom()) <= 3;
    }

    /** Clicks the toolbar's save button and waits for the dialog; false when it never showed. */
    inline bool open (KivHostEditorWindow& window)
    {
        window.click (onScreen (logicalSaveButton, scaleOf (window)));
        return KivHostEditorWindow::pumpUntil ([&] { return ! find (window.capture()).isEmpty(); });
    }

    /** Clicks "Cancel" where the content's scale puts it and waits until the dialog is gone. */
    inline bool cancel (KivHostEditorWindow& window)
    {
        window.click (onScreen (logicalCancel, scaleOf (window)));
        return KivHostEditorWindow::pumpUntil ([&] { return find (window.capture()).isEmpty(); });
    }
}
