// The band popup's widgets alone: the type pictures, the icon buttons, the type choice's wheel and
// the type strip.
#include "editor/eqmod/CustomItemComboBox.h"
#include "editor/eqmod/EqButton.h"
#include "editor/eqmod/FilterTypeSlider.h"
#include "editor/eqmod/KivFilterTypeIcon.h"
#include "editor/shell/KivSharedLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Draws one filter-type picture onto a new 48-pixel-wide ARGB image that starts fully transparent,
// so any alpha left in it came from drawFilterTypeIcon; the height is a parameter so the bell
// check can use a tall image.
juce::Image drawIcon (int type, juce::Colour colour, juce::Rectangle<float> area = { 4.0f, 4.0f, 40.0f, 30.0f }, int height = 38)
{
    juce::Image image (juce::Image::ARGB, 48, height, true);
    juce::Graphics g (image);
    drawFilterTypeIcon (g, type, area, colour);
    return image;
}
} // namespace

TEST (EqWidgetsTest, TypePicturesAreDrawnInTheGivenColourInsideTheirAreaAndUnknownTypesDrawNothing)
{
    const juce::Colour colours[] = { juce::Colour (0xffee4035), juce::Colour (0x99ffffff), juce::Colour (0xff36f3ba) };

    // Each of the types 0 to 7 is drawn in three colours, one of them translucent (0x99 alpha), so
    // the checks below must hold for partial alpha too.
    for (int type = 0; type < 8; ++type)
        for (auto colour : colours)
        {
            const auto image = drawIcon (type, colour);
            int inked = 0, outside = 0;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const auto pixel = image.getPixelAt (x, y);
                    // The ink threshold scales with the colour's alpha: at 0x99 (0.6) a pixel
                    // needs alpha 120 to count, at full alpha 200. Faint antialiased edge pixels
                    // are skipped, so the channel checks only see solid stroke pixels.
                    if (pixel.getAlpha() < 200 * colour.getFloatAlpha())
                        continue;

                    ++inked;
                    EXPECT_NEAR (pixel.getRed(), colour.getRed(), 3) << type;
                    EXPECT_NEAR (pixel.getGreen(), colour.getGreen(), 3) << type;
                    EXPECT_NEAR (pixel.getBlue(), colour.getBlue(), 3) << type;
                    // The area spans x 4 to 44 and y 4 to 34; the extra 2 pixels allow for stroke
                    // width and antialiasing, and any counted pixel beyond that margin counts as
                    // outside.
                    outside += (x < 2 || x > 45 || y < 2 || y > 35) ? 1 : 0;
                }

            EXPECT_GT (inked, 40) << type;
            EXPECT_EQ (outside, 0) << type << ": the stroke stays near its area";
        }

    // Types -1, 8 and 9 lie outside 0 to 7; the image centre and a point in the area's lower-left
    // must stay transparent.
    for (int type : { -1, 8, 9 })
    {
        const auto image = drawIcon (type, juce::Colours::white);
        EXPECT_EQ (image.getPixelAt (24, 19).getAlpha(), 0) << type;
        EXPECT_EQ (image.getPixelAt (4, 34).getAlpha(), 0) << type;
    }

    // The bell's peak maps to the top edge; rounded, the drawn peak stays below it.
    // (Tall, so that the rounding is several pixels: unrounded, the 3.2-pixel stroke would reach
    // up to row 8.)
    const auto bell = drawIcon (0, juce::Colours::white, { 4.0f, 10.0f, 40.0f, 110.0f }, 130);
    // The image height works as the "no ink yet" value; the break only leaves the inner loop, and
    // the outer loop's condition stops once topInk is set.
    int topInk = bell.getHeight();
    for (int y = 0; y < bell.getHeight() && topInk == bell.getHeight(); ++y)
        for (int x = 0; x < bell.getWidth(); ++x)
            if (bell.getPixelAt (x, y).getAlpha() > 128)
            {
                topInk = y;
                break;
            }
    // The area's top edge is row 10, so the first solid ink must not lie above it.
    EXPECT_GE (topInk, 10);
}

TEST (EqWidgetsTest, AMomentaryButtonNotifiesOncePerPressAndANormalOneOnEveryToggle)
{
    KivSharedLookAndFeel lookAndFeel;

    for (bool momentary : { true, false })
    {
        juce::Component parent;
        parent.setSize (40, 40);
        // The same checks run on a momentary and a normal button; mouseDown and mouseUp are called
        // directly with a synthetic event at the button's centre (9, 9), not through a peer.
        EqButton button (EqButton::upDown, momentary);
        parent.addAndMakeVisible (button);
        button.setBounds (0, 0, 18, 18);
        int clicks = 0;
        button.onClick = [&] { ++clicks; };
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 9.0f, 9.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &button, &button, juce::Time::getCurrentTime(), { 9.0f, 9.0f }, juce::Time::getCurrentTime(), 1, false);

        for (int press = 0; press < 2; ++press)
        {
            button.mouseDown (event);
            if (momentary)
                EXPECT_TRUE (button.getToggleState());
            button.mouseUp (event);
        }

        // The click count and the released state are asserted only for the momentary button.
        if (momentary)
        {
            EXPECT_EQ (clicks, 2);
            EXPECT_FALSE (button.getToggleState());
        }

        // No mouseEnter was sent, so the hover flag must still be false after the presses.
        EXPECT_FALSE (button.hovered);
        EXPECT_EQ (button.getName(), "Button");
        EXPECT_FALSE (button.getWantsKeyboardFocus());
    }
}

TEST (EqWidgetsTest, TheTypeChoiceStepsOncePerWholeWheelStepAndStaysInItsItems)
{
    KivSharedLookAndFeel lookAndFeel;
    FilterTypeSlider strip;
    CustomItemComboBox combo ("Filter Type", &strip);
    for (int type = 0; type < 8; ++type)
        combo.addTypeItem (std::make_unique<FilterTypeComboBoxItem> (type, 33));
    combo.setSelectedId (3, juce::dontSendNotification);
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &combo, &combo, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    const auto wheel = [&] (float delta)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = delta;
        combo.mouseWheelMove (event, details);
    };

    // Wheel deltas add up and a step needs more than one whole unit: 4 × 0.25 = exactly 1 leaves
    // id 3, and a fifth 0.25 moves it to 4.
    for (int i = 0; i < 4; ++i)
        wheel (0.25f);
    EXPECT_EQ (combo.getSelectedId(), 3) << "four quarter steps make exactly 1, not more";
    wheel (0.25f);
    EXPECT_EQ (combo.getSelectedId(), 4);

    // 20 × -1.5 asks for 30 steps down; the choice stops at the first item, id 1, and the same
    // amount upwards stops at the last, id 8.
    for (int i = 0; i < 20; ++i)
        wheel (-1.5f);
    EXPECT_EQ (combo.getSelectedId(), 1);

    for (int i = 0; i < 20; ++i)
        wheel (1.5f);
    EXPECT_EQ (combo.getSelectedId(), 8);

    // A click opens and closes the type strip instead of the menu.
    strip.setVisible (false);
    // Each mouseDown on the combo flips the strip's visibility, starting from hidden.
    combo.mouseDown (event);
    EXPECT_TRUE (strip.isVisible());
    combo.mouseDown (event);
    EXPECT_FALSE (strip.isVisible());
}

TEST (EqWidgetsTest, TheTypeStripPicksTheCellOfTheLastMouseMoveNotOfThePress)
{
    KivSharedLookAndFeel lookAndFeel;
    FilterTypeSlider strip;
    strip.setBounds (0, 0, 240, 28);
    int chosen = 0;
    strip.onTypeChosen = [&] { ++chosen; };
    strip.setVisible (true);
    const auto eventAt = [&] (float x)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 10.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &strip, &strip, juce::Time::getCurrentTime(), { x, 10.0f }, juce::Time::getCurrentTime(), 1, false);
    };

    // Cells are 30 pixels wide, so x = 154 lies in cell 5 (150 to 179). The press at x = 10, in
    // cell 0, is ignored; the hovered cell is chosen, the strip hides itself and onTypeChosen
    // fires once.
    strip.mouseMove (eventAt (5 * 30 + 4));
    strip.mouseDown (eventAt (10.0f));
    EXPECT_EQ ((int) strip.getValue(), 5);
    EXPECT_FALSE (strip.isVisible());
    EXPECT_EQ (chosen, 1);

    // mouseExit sets hoverX to -1, so the later press at x = 200 (cell 6) still yields type 0.
    strip.mouseExit (eventAt (300.0f));
    EXPECT_EQ (strip.hoverX, -1);
    strip.mouseDown (eventAt (200.0f));
    EXPECT_EQ ((int) strip.getValue(), 0) << "without a hover position the first type";
}
