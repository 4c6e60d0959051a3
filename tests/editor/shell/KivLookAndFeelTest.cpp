/*
 * Checks how the editor's look and feel picks faces and fonts, draws popup menus, is shared as the
 * process-wide default, and draws names carrying non-UTF-8 escapes. Typefaces are chosen only by
 * exact typeface name, with the bold flag having no say in the style. makeFont bounds the height
 * and keeps the bold flag. The default look and feel belongs to the editors while any is open and
 * goes back when the last one closes. Escaped names must match their UTF-8 spelling in width,
 * glyphs and pixels.
 */
#include "editor/shell/KivFonts.h"
#include "editor/shell/KivLookAndFeel.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "model/KivFileNameBytes.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

TEST (KivLookAndFeel, OnlyTheExactNamesSelectRegularOrBlackEverythingElseIsMedium)
{
    KivLookAndFeel lookAndFeel;

    struct Case { const char* name; const char* style; };
    const Case cases[] = {
        { "RobotoRegular", "Regular" }, { "RobotoBlack", "Black" }, { "RobotoMedium", "Medium" },
        { "robotoblack", "Medium" }, { "Roboto Black", "Medium" }, { "default", "Medium" }, { "", "Medium" },
    };

    for (const auto& c : cases)
    {
        // Both flag values must give the same style, so bold never changes which face is chosen;
        // only the exact name does.
        for (const int flags : { 0, 1 })
        {
            const auto face = lookAndFeel.getTypefaceForFont (makeFont (15.0f, flags, c.name));
            ASSERT_NE (face, nullptr);
            EXPECT_EQ (face->getName(), "Roboto") << c.name;
            EXPECT_EQ (face->getStyle(), c.style) << c.name << " flags " << flags;
        }
    }
}

TEST (KivLookAndFeel, MakeFontLimitsTheHeightAndKeepsTheStyleFlags)
{
    // 0.05 is raised to 0.1 and 20000 is lowered to 10000, which shows both ends of the height
    // range.
    EXPECT_FLOAT_EQ (makeFont (0.05f, 0, "default").getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (makeFont (20000.0f, 0, "default").getHeight(), 10000.0f);

    const auto regular = makeFont (15.0f, 0, "default");
    const auto bold = makeFont (15.0f, 1, "default");
    EXPECT_FALSE (regular.isBold());
    EXPECT_TRUE (bold.isBold());
    // Bold stays a flag on the same typeface name rather than a switch to another name.
    EXPECT_EQ (regular.getTypefaceName(), bold.getTypefaceName());
    EXPECT_FLOAT_EQ (regular.getHeight(), bold.getHeight());
}

TEST (KivLookAndFeel, LabelsKeepARobotoFontAndOtherwiseGetBold15)
{
    KivLookAndFeel lookAndFeel;
    juce::Label keeps, plain;
    // A label font named RobotoBlack keeps its name and its height of 14, while a label with no
    // font set gets a bold 15 in the Medium style.
    keeps.setFont (makeFont (14.0f, 0, "RobotoBlack"));

    const auto kept = lookAndFeel.getLabelFont (keeps);
    EXPECT_EQ (kept.getTypefaceName(), "RobotoBlack");
    EXPECT_FLOAT_EQ (kept.getHeight(), 14.0f);

    const auto replaced = lookAndFeel.getLabelFont (plain);
    EXPECT_TRUE (replaced.isBold());
    EXPECT_FLOAT_EQ (replaced.getHeight(), 15.0f);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (replaced)->getStyle(), "Medium");
}

TEST (KivLookAndFeel, PopupMenusHaveNoBorderOnTheirBackground)
{
    KivLookAndFeelBase lookAndFeel;
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    lookAndFeel.drawPopupMenuBackground (g, 40, 40);

    // The corners and the centre all show the same fill colour, so no border line is drawn at the
    // edges.
    for (const auto& p : { juce::Point<int> (0, 0), juce::Point<int> (20, 20), juce::Point<int> (39, 39) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), juce::Colour (0xff454545));
}

TEST (KivLookAndFeel, EditorsShareOneDefaultThatTheLastOneToCloseRemoves)
{
    auto isOurs = [] { return dynamic_cast<KivLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr; };
    // Before any editor opens, the default look and feel is not a KivLookAndFeel.
    EXPECT_FALSE (isOurs());

    KivEditorTestRig first, second;
    first.openEditor();
    second.openEditor();
    EXPECT_TRUE (isOurs());
    // The shared default carries the editor's own popup menu colour.
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff292929));

    first.closeEditor();
    EXPECT_TRUE (isOurs()) << "the second editor still draws with it";
    // The second editor still renders after the first one closes, so closing one editor must not
    // remove the shared default.
    const auto picture = second.snapshot();
    EXPECT_EQ (picture.getWidth(), 1120);

    second.closeEditor();
    EXPECT_FALSE (isOurs());
}

// A listed name that is not UTF-8 carries its stray bytes as escapes, which no font has glyphs for:
// the editor's faces draw each as its letter, exactly as the name spelled in UTF-8 is drawn, in
// every face; the text itself keeps the escapes.
TEST (KivLookAndFeel, ANameThatIsNotUtf8IsMeasuredAndDrawnAsItsLetters)
{
    KivSharedLookAndFeel shared;
    // The typeface cache is cleared so that faces made before this shared look and feel existed do
    // not decide what is drawn.
    juce::Typeface::clearTypefaceCache();
    const auto escaped = KivFileNameBytes::fromBytes ("\xe0 la carte caf\xe9 \x80uro.wav");
    const auto spelled = juce::String::fromUTF8 ("\xc3\xa0 la carte caf\xc3\xa9 \xe2\x82\xacuro.wav");
    // The two texts must differ as strings, or the comparisons below would prove nothing.
    ASSERT_NE (escaped, spelled);

    const auto draw = [] (const juce::Font& font, const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, 300, 30, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (text, 2, 20);
        return image;
    };

    for (const auto* face : { "default", "RobotoRegular", "RobotoBlack" })
    {
        const auto font = makeFont (15.0f, 0, face);
        // Width, glyph numbers and offsets are compared before any pixels, so a layout difference
        // is found before the drawing.
        EXPECT_FLOAT_EQ (font.getStringWidthFloat (escaped), font.getStringWidthFloat (spelled)) << face;

        juce::Array<int> escapedGlyphs, spelledGlyphs;
        juce::Array<float> escapedOffsets, spelledOffsets;
        font.getGlyphPositions (escaped, escapedGlyphs, escapedOffsets);
        font.getGlyphPositions (spelled, spelledGlyphs, spelledOffsets);
        EXPECT_EQ (escapedGlyphs, spelledGlyphs) << face;
        EXPECT_EQ (escapedOffsets, spelledOffsets) << face;

        const auto a = draw (font, escaped), b = draw (font, spelled);
        int differing = 0;

        // Every pixel of the 300 by 30 image is counted, and a single differing one fails the
        // face.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << face;
    }
}
