/*
 * Builds the editor's fonts from a typeface name and style flags, and makes the three embedded
 * faces, each parsed from the plug-in's font data and wrapped in KivReadableTypeface.
 */
#include "editor/shell/KivFonts.h"

#include "KivFontData.h"
#include "editor/shell/KivReadableTypeface.h"

juce::Font makeFont (float height, int styleFlags, const juce::String& typefaceName)
{
    // Only the bold bit picks the style name here; setStyleFlags below then applies the whole flag
    // set, italic and underline included.
    const auto styleName = (styleFlags & juce::Font::bold) != 0 ? juce::String ("Bold") : juce::String ("Regular");
    juce::Font font (typefaceName, styleName, height);
    font.setHeight (height);
    font.setStyleFlags (styleFlags);
    return font;
}

juce::Typeface::Ptr KivEmbeddedFaces::createRegular()
{
    // Each call parses the data anew and returns a new typeface; the three creators differ only in
    // the data they read.
    return new KivReadableTypeface (juce::Typeface::createSystemTypefaceFor (KivFontData::RobotoRegular_ttf, KivFontData::RobotoRegular_ttfSize));
}

juce::Typeface::Ptr KivEmbeddedFaces::createMedium()
{
    return new KivReadableTypeface (juce::Typeface::createSystemTypefaceFor (KivFontData::RobotoMedium_ttf, KivFontData::RobotoMedium_ttfSize));
}

juce::Typeface::Ptr KivEmbeddedFaces::createBlack()
{
    return new KivReadableTypeface (juce::Typeface::createSystemTypefaceFor (KivFontData::RobotoBlack_ttf, KivFontData::RobotoBlack_ttfSize));
}
