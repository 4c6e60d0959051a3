/*
 * Wraps another typeface and forwards every call to it, but passes text through
 * KivFileNameText::readable before measuring or placing glyphs. Glyph numbers come from the
 * wrapped face, so outline and edge-table calls pass through unchanged.
 */
#include "editor/shell/KivReadableTypeface.h"

#include "model/KivFileNameText.h"

KivReadableTypeface::KivReadableTypeface (juce::Typeface::Ptr faceToWrap)
    : juce::Typeface (faceToWrap->getName(), faceToWrap->getStyle()), face (std::move (faceToWrap))
{
}

float KivReadableTypeface::getAscent() const { return face->getAscent(); }
float KivReadableTypeface::getDescent() const { return face->getDescent(); }
float KivReadableTypeface::getHeightToPointsFactor() const { return face->getHeightToPointsFactor(); }
bool KivReadableTypeface::isHinted() const { return face->isHinted(); }

float KivReadableTypeface::getStringWidth (const juce::String& text)
{
    // The readable form keeps one character for each one, so the width covers the same characters
    // a caret walks over.
    return face->getStringWidth (KivFileNameText::readable (text));
}

void KivReadableTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // Glyph numbers and offsets come out of the wrapped face for the readable text, so later
    // outline calls with those numbers reach the same face.
    face->getGlyphPositions (KivFileNameText::readable (text), glyphs, xOffsets);
}

bool KivReadableTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    return face->getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* KivReadableTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    return face->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}
