#pragma once

// An alert box of refused input as a host's user sees it in the plug-in's window (found in a picture
// of the window by its orange "!", its "OK" found from there), and the host call that brings one: a
// state restored that the plug-in refuses, handed over as each module's hosting keeps it.
#include "host/KivHostEditorWindow.h"
#include "host/KivVst3HostedState.h"
#include "support/KivFramedState.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <utility>

namespace KivShownAlert
{
    // The alert box's "!" for refused input, drawn in this orange only there; the "i" of missing
    // samples in this teal.
    inline const juce::Colour warningIconColour { 0xffd9822b };
    inline const juce::Colour infoIconColour { 0xff00a0a8 };
    inline const juce::Colour alertTitleColour { 0xffe6e6e6 };
    // The box's geometry in the editor's logical pixels (the content is 1400 wide with the
    // browser column, which a fresh home shows): the icon's column starts 20 in and is 40 wide;
    // its flat base lies 60 below the box's top; "OK" is 80 x 28, 20 from the right and bottom
    // edges.
    inline constexpr double logicalWidth = 1400.0;

    inline bool nearColour (juce::Colour pixel, juce::Colour colour)
    {
        return std::abs (pixel.getRed() - colour.getRed()) + std::abs (pixel.getGreen() - colour.getGreen())
                   + std::abs (pixel.getBlue() - colour.getBlue()) < 24;
    }

    // The bounds of the pixels of about that colour inside the area, and how many there are.
    inline std::pair<juce::Rectangle<int>, int> pixelsOfColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (nearColour (image.getPixelAt (x, y), colour))
                {
                    left = std::min (left, x);
                    top = std::min (top, y);
                    right = std::max (right, x + 1);
                    bottom = std::max (bottom, y + 1);
                    ++count;
                }

        if (count == 0)
            return { {}, 0 };

        return { juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom), count };
    }

    // The same picture, but for the odd shade of an edge: glyphs drawn into another repaint area
    // come out a level lighter or darker here and there.
    inline bool looksTheSame (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        int differing = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += nearColour (a.getPixelAt (x, y), b.getPixelAt (x, y)) ? 0 : 1;

        return differing <= a.getWidth() * a.getHeight() / 500;
    }

    // An alert box of refused input as it shows in the middle of the editor: where its icon is,
    // and the strip of the icon, the title and the start of the text, which tells one alert from
    // another.
    struct ShownAlert
    {
        juce::Rectangle<int> icon;
        juce::Image strip;
        int titlePixels = 0;
    };

    inline std::optional<ShownAlert> findAlert (const juce::Image& picture, juce::Colour iconColour = warningIconColour)
    {
        if (! picture.isValid())
            return {};

        // The box is centred, at most 560 of the 1400 logical pixels wide.
        const auto middle = picture.getBounds().withSizeKeepingCentre (picture.getWidth() * 9 / 20, picture.getHeight() * 3 / 4);
        const auto [icon, iconPixels] = pixelsOfColour (picture, middle, iconColour);

        // The icon is a 32 x 32 triangle (or a circle) on screen; a few stray pixels are not it.
        if (iconPixels < 200)
            return {};

        ShownAlert shown;
        shown.icon = icon;
        shown.strip = picture.getClippedImage (icon.withWidth (400).expanded (4)).createCopy();
        shown.titlePixels = pixelsOfColour (picture, { icon.getRight(), icon.getY(), 360, icon.getHeight() / 2 },
                                            alertTitleColour).second;
        return shown;
    }

    // "OK", from where the icon shows: the box is centred in the editor.
    inline juce::Point<int> okButtonOf (const ShownAlert& shown, juce::Rectangle<int> editorBounds)
    {
        const auto scale = editorBounds.getWidth() / logicalWidth;
        const auto scaled = [scale] (double logical) { return (int) std::lround (logical * scale); };
        const auto boxLeft = shown.icon.getCentreX() - scaled (40);
        const auto boxTop = shown.icon.getBottom() - scaled (60);
        const auto boxRight = 2 * editorBounds.getCentreX() - boxLeft;
        const auto boxBottom = 2 * editorBounds.getCentreY() - boxTop;
        return { boxRight - scaled (20 + 40), boxBottom - scaled (20 + 14) };
    }

    inline std::optional<ShownAlert> waitForAlert (KivHostEditorWindow& window)
    {
        std::optional<ShownAlert> shown;
        KivHostEditorWindow::pumpUntil ([&] { return (shown = findAlert (window.capture())).has_value(); });
        return shown;
    }

    inline juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        return block;
    }

    // JUCE's VST2 hosting keeps the plug-in's block in a bank ("CcnK" ... "FBCh"): a fixed header
    // of 156 bytes, the block's size (big-endian), then the block.
    inline juce::MemoryBlock withVst2Chunk (const juce::MemoryBlock& bank, const juce::MemoryBlock& chunk)
    {
        constexpr size_t headerSize = 156;
        const auto* bytes = static_cast<const char*> (bank.getData());

        if (bank.getSize() < headerSize + 4 || juce::String (bytes + 8, 4) != "FBCh")
        {
            ADD_FAILURE() << "not a chunk bank";
            return {};
        }

        juce::MemoryOutputStream out;
        out.write (bytes, headerSize);
        out.writeIntBigEndian ((int) chunk.getSize());
        out.write (chunk.getData(), chunk.getSize());
        return out.getMemoryBlock();
    }

    // The plug-in's own block, handed over as the host keeps it.
    inline void restoreState (juce::AudioPluginInstance& plugin, bool vst2, const juce::MemoryBlock& block)
    {
        const auto hosted = hostStateOf (plugin);
        const auto state = vst2 ? withVst2Chunk (hosted, block) : KivVst3HostedState::withComponentState (hosted, block);
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }

    inline void restoreRefusedState (juce::AudioPluginInstance& plugin, bool vst2)
    {
        restoreState (plugin, vst2, KivFramedState::frame (KivFramedState::entityExpansionDocument()));
    }
}
