#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one way the editor's paint routines get a font.

    The style name is "Bold" when bit 0 of styleFlags is set, else "Regular"; the typeface name is
    "default" (the ordinary text face) or one of "RobotoRegular", "RobotoMedium" and "RobotoBlack".
    Which face a name draws with is decided by the editor's look-and-feel (KivLookAndFeel), so the
    font only carries the name. JUCE limits the height to 0.1 .. 10000. */
juce::Font makeFont (float height, int styleFlags, const juce::String& typefaceName);

/** The three faces carried inside the plug-in, parsed once per call from the embedded font data,
    each drawing names that are not UTF-8 readably (KivReadableTypeface). */
struct KivEmbeddedFaces
{
    static inline const juce::String regularName { "RobotoRegular" };
    static inline const juce::String mediumName { "RobotoMedium" };
    static inline const juce::String blackName { "RobotoBlack" };

    static juce::Typeface::Ptr createRegular();
    static juce::Typeface::Ptr createMedium();
    static juce::Typeface::Ptr createBlack();
};
