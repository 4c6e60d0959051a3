#pragma once

#include <juce_graphics/juce_graphics.h>

/** One of the editor's faces, drawing a file name that is not UTF-8 readably.

    Names listed from the file system carry each byte that is not UTF-8 as an escape (a lone
    surrogate, see model/KivFileNameBytes.h), which no font has a glyph for: a sample browser row, a
    file dialog's list or name field, a menu would show "caf noir.wav". This face measures and
    draws each escape as its letter (KivFileNameText::readable), one character for one, so carets and
    selections in text boxes stay where the characters are; the text itself, and so the path the
    product holds, is not changed. Everything else is the wrapped face's.

    Used wherever the editor draws text (KivLookAndFeel gives it for every font); message thread. */
class KivReadableTypeface : public juce::Typeface
{
public:
    explicit KivReadableTypeface (juce::Typeface::Ptr face);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    juce::Typeface::Ptr face;
};
