#pragma once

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

    static double clamp (double scale, bool browserShown);
    static double read (KivPropertiesBase& properties, bool browserShown);

    /** Stores the scale in the settings held in memory; the file is written by save(). */
    static void store (KivPropertiesBase& properties, double scale, bool browserShown);
    /** Writes the settings file when it has unsaved changes, under the file's lock. */
    static void save (KivPropertiesBase& properties);
};
