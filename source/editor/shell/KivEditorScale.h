#pragma once

#include <juce_graphics/juce_graphics.h>

class KivPropertiesBase;

/** The window's scale: the logical content size times the scale is the window size. The stored
    "scale" setting is read and written only through here, clamped to 0.1 .. 6 and to what the
    window limits (100 .. 2000 pixels each way) allow at the current logical width; a value that is
    not a number reads as the default. Message thread only. */
struct KivEditorScale
{
    static constexpr double defaultScale = 0.8;
    static constexpr double minimumScale = 0.1;
    static constexpr double maximumScale = 6.0;
    static constexpr int minimumWindowSize = 100;
    static constexpr int maximumWindowSize = 2000;

    /** Whether a side of the window is under the minimum window size: a size a host gives in
        passing, never one a user or host chose (JUCE answers a host's embedding notice with the
        X window's size at that moment, 1 x 1; a host's layout may give a zero width before its
        own size). Such a size is drawn but neither stored nor answered with a request. */
    static bool isBelowLimits (int width, int height) noexcept;

    static double clamp (double scale, bool browserShown);
    static double read (KivPropertiesBase& properties, bool browserShown);

    /** The window's size at a scale: the logical size times the scale, truncated. */
    static juce::Point<int> windowSize (double scale, bool browserShown);

    /** The scale to keep for a window of this size: the height over the logical height, unless
        that would read back one pixel narrower (a host rounds the width to the aspect ratio);
        then the smallest scale that gives the window back exactly. A window narrower than the
        height's scale gives by more than two pixels (off the aspect: a host that sets any size)
        gets the width over the logical width instead, so the size it reads back fits inside it. */
    static double forWindowSize (int width, int height, bool browserShown);

    /** The scale the content is drawn at in a window of this size: the largest at which all of it
        shows, the height's unless that runs a pixel or more past the window's width. Never zero:
        a side of no pixels counts as one, so the content's transform can always be inverted. */
    static float contentScale (int width, int height, bool browserShown);

    /** The window size the settings give: the height from "scale"; the width from "widthscale"
        when the settings hold one within two pixels of the width "scale" gives (one left by an
        older version that changed only "scale" is not), else from "scale" too. */
    static juce::Point<int> readWindowSize (KivPropertiesBase& properties, bool browserShown);

    /** Stores, in the settings held in memory, what gives this window back exactly (for a window
        off the aspect, the largest window at the aspect inside it): "scale" as forWindowSize gives
        it, clamped, and "widthscale" only when that scale reads back another width (a host set a
        size whose width led: no single scale gives both sides back), else removes it. Returns the
        size the settings now give. A size below the limits changes nothing and returns what the
        settings give. The file is written by save(). */
    static juce::Point<int> storeWindowSize (KivPropertiesBase& properties, int width, int height, bool browserShown);
    /** Writes the settings file when it has unsaved changes, under the file's lock. */
    static void save (KivPropertiesBase& properties);
};
