/*
 * Drives the editor's custom widgets through an on-screen window and checks what they notify,
 * which state they hold and which pixels they paint. WidgetWindow puts itself on the desktop,
 * places each widget as a child at given bounds, and owns a KivTestInput that sends presses,
 * releases, drags and moves to them. Pixel checks take a fresh snapshot through KivEditorTestRig,
 * so a widget must be placed and sized before it is sampled. The bar-geometry test needs no input,
 * so its slider only gets a size and is never placed in a window.
 */
#include "editor/shell/KivArrowButton.h"
#include "editor/shell/KivButton.h"
#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/KivIncDecComponent.h"
#include "editor/shell/KivKnobComponent.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "editor/shell/KivSliderComponent.h"
#include "editor/shell/KivTextButton.h"
#include "model/KivConstants.h"
#include "editor/shell/ParamAttachments.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/KivEditorTestRig.h"
#include "support/KivTestInput.h"

#include <gtest/gtest.h>

namespace
{
    // A window on the private X server holding the widgets under test.
    class WidgetWindow : public juce::Component
    {
    public:
        // Added to the desktop and made visible so the synthetic input reaches real peers; 400 by
        // 300 leaves room for every placement the tests use, and (300, 250) lies outside all of
        // them, which the tests use to move the pointer off a widget.
        WidgetWindow()
        {
            setSize (400, 300);
            addToDesktop (0);
            setVisible (true);
        }

        // Returns the widget it was given so the placement can be used in the same expression.
        template <typename Widget>
        Widget& place (Widget& widget, juce::Rectangle<int> bounds)
        {
            addAndMakeVisible (widget);
            widget.setBounds (bounds);
            return widget;
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        KivSharedLookAndFeel lookAndFeel;
        // Pointer input aimed at this window; the tests press, release, click, drag and move
        // through it instead of calling widget methods, so each widget's own mouse handling runs.
        KivTestInput input { *this };
    };

    // Takes a new snapshot on each call, so a colour read after a state change reflects that
    // change.
    juce::Colour pixel (juce::Component& c, int x, int y)
    {
        return KivEditorTestRig::snapshot (c).getPixelAt (x, y);
    }

    // A 24 by 24 icon whose left half is pure black and right half pure red; the icon tests rely
    // on the black half being recoloured and the red half kept, and a 48-pixel button doubles each
    // half to 24 pixels wide.
    const juce::String twoColourIcon {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<rect x="0" y="0" width="12" height="24" fill="#000000"/><rect x="12" y="0" width="12" height="24" fill="#ff0000"/></svg>)svg" };
}

TEST (KivButtons, MomentaryButtonsNotifyAtPressAndReleaseAndHoldTheirParameterWhilePressed)
{
    KivCore core;
    WidgetWindow window;
    KivTextButton button ("LEARN", true);
    window.place (button, { 10, 10, 90, 26 });
    auto attachment = ParamAttachments (core.getParams()).createButtonAttachment (KivConstants::GlobalStem::midiLearn, button);
    auto* parameter = core.getParams().getParameter (KivConstants::GlobalStem::midiLearn);

    // Records the toggle state seen at each notification: a momentary button notifies at press
    // with true and at release with false, so one press and release must give exactly { true,
    // false }.
    std::vector<bool> states;
    button.onClick = [&] { states.push_back (button.getToggleState()); };

    // The parameter must read on, at or above 0.5, only while the pointer is held down.
    window.input.press (button);
    EXPECT_GE (parameter->getValue(), 0.5f);
    window.input.release (button);
    EXPECT_LT (parameter->getValue(), 0.5f);
    EXPECT_EQ (states, (std::vector<bool> { true, false }));
}

TEST (KivButtons, ToggleButtonsFlipOncePerClick)
{
    WidgetWindow window;
    KivTextButton text ("ON/OFF", false);
    KivButton plain ("B", false);
    KivIconButtonComponent icon (twoColourIcon, juce::Colours::white, juce::Colours::grey, false);

    // The same checks run on each kind of toggle button in turn, all at the same bounds.
    for (auto* b : std::initializer_list<juce::Button*> { &text, &plain, &icon })
    {
        int clicks = 0;
        b->onClick = [&] { ++clicks; };
        window.place (*b, { 10, 10, 60, 30 });
        window.input.click (*b);
        EXPECT_TRUE (b->getToggleState());
        window.input.click (*b);
        EXPECT_FALSE (b->getToggleState());
        EXPECT_EQ (clicks, 2);
        // Removed before the next button is placed at the same bounds, so the next clicks land on
        // that button alone.
        window.removeChildComponent (b);
    }
}

TEST (KivButtons, ArrowsSendTwoNotificationsStandaloneAndOneStepInANumberField)
{
    WidgetWindow window;
    KivArrowButton arrow (true);
    window.place (arrow, { 10, 10, 26, 26 });
    int clicks = 0;
    arrow.onClick = [&] { ++clicks; };
    // A standalone arrow notifies at both press and release yet never stays toggled on.
    window.input.click (arrow);
    EXPECT_EQ (clicks, 2);
    EXPECT_FALSE (arrow.getToggleState());

    KivIncDecComponent field;
    field.setRange (0.0, 127.0, 1.0);
    field.setValue (36.0);
    window.place (field, { 10, 60, 100, 26 });

    // The up arrow is found among the field's children by its upOrLeft flag; inside a number field
    // it is marked as a slider button, and one click moves the value by one interval, 36 to 37.
    KivArrowButton* up = nullptr;
    for (auto* child : field.getChildren())
        if (auto* a = dynamic_cast<KivArrowButton*> (child); a != nullptr && a->upOrLeft)
            up = a;

    ASSERT_NE (up, nullptr);
    EXPECT_TRUE (up->sliderButton);
    window.input.click (*up);
    EXPECT_EQ (field.getValue(), 37.0) << "one step per press";

    // With an interval of 1, an absolute drag snaps 36.6 to the nearest step, 37, while a velocity
    // drag keeps the raw 36.6.
    EXPECT_EQ (field.snapValue (36.6, juce::Slider::absoluteDrag), 37.0);
    EXPECT_EQ (field.snapValue (36.6, juce::Slider::velocityDrag), 36.6);
}

TEST (KivButtons, IconButtonsRecolourOnlyPureBlackAndShowTheHoverCopyAsDesigned)
{
    WidgetWindow window;
    const juce::Colour on (0xff3080c0), off (0xff808080);
    KivIconButtonComponent icon (twoColourIcon, on, off, false);
    window.place (icon, { 10, 10, 48, 48 });

    // Pixel (6, 24) lies in the icon's black half and (42, 24) in its red half, both at mid height
    // of the 48-pixel button.
    EXPECT_EQ (pixel (icon, 6, 24), off);
    EXPECT_EQ (pixel (icon, 42, 24), juce::Colour (0xffff0000)) << "only the pure black is recoloured";
    // The hover colour comes from the on colour given at construction, brightened by 0.4.
    EXPECT_EQ (icon.hoverColour, on.brighter (0.4f));

    window.input.moveTo (window.input.centreOf (icon));
    EXPECT_TRUE (icon.getHoverIcon().isVisible());
    EXPECT_EQ (pixel (icon, 6, 24), on.brighter (0.4f));

    window.input.press (icon);
    EXPECT_FALSE (icon.getHoverIcon().isVisible()) << "pressing hides the hover copy at once";
    window.input.release (icon);
    EXPECT_TRUE (icon.getToggleState());
    EXPECT_TRUE (icon.getOnIcon().isVisible());
    EXPECT_FALSE (icon.getHoverIcon().isVisible());

    window.input.click (icon);   // off again, still inside: no hover copy until leave and enter
    EXPECT_FALSE (icon.getHoverIcon().isVisible());
    // Moving to (300, 250), outside every widget, counts as leaving; coming back re-enters and
    // shows the hover copy again.
    window.input.moveTo ({ 300.0f, 250.0f });
    window.input.moveTo (window.input.centreOf (icon));
    EXPECT_TRUE (icon.getHoverIcon().isVisible());

    // A new on colour shows as soon as the button is on and the pointer has left.
    icon.setOnColour (juce::Colour (0xff00ff00));
    icon.setToggleState (true, juce::sendNotification);
    window.input.moveTo ({ 300.0f, 250.0f });
    EXPECT_EQ (pixel (icon, 6, 24), juce::Colour (0xff00ff00));
    EXPECT_EQ (icon.hoverColour, on.brighter (0.4f)) << "the hover copy keeps its colour";
    icon.setToggleState (false, juce::sendNotification);
    EXPECT_EQ (pixel (icon, 6, 24), off);
}

TEST (KivButtons, FillsAndCaptionColoursFollowTheStates)
{
    WidgetWindow window;
    KivButton plain ("B", false);
    window.place (plain, { 0, 0, 60, 30 });
    // Fills are sampled near a corner, at (1, 1) or (3, 3), away from the caption drawn in the
    // middle.
    EXPECT_EQ (pixel (plain, 1, 1), juce::Colour (0xff363638));
    plain.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (pixel (plain, 1, 1), juce::Colour (0xff787879));

    KivTextButton text ("T", false);
    window.place (text, { 0, 40, 60, 30 });
    text.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (pixel (text, 3, 3), juce::Colour (0xff5e5e5e));
    text.setEnabled (false);
    EXPECT_EQ (pixel (text, 3, 3), juce::Colour (0xff363636)) << "disabled: the off fill even when on";

    // A fully transparent custom caption colour yields the default caption colour instead; an
    // opaque one is used as it is.
    text.customTextColour = juce::Colour (0x00ff0000);
    EXPECT_EQ (text.getCaptionColour(), juce::Colour (0xffbbbbbb));
    text.customTextColour = juce::Colour (0xffff0000);
    EXPECT_EQ (text.getCaptionColour(), juce::Colour (0xffff0000)) << "disabled keeps the caption's alpha";
    // Turning the still-disabled button off lowers the custom caption's alpha from 0xff to 0xcc.
    text.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (text.getCaptionColour(), juce::Colour (0xccff0000));
}

TEST (KivSliders, TheBarFollowsTheValue)
{
    KivSliderComponent slider;
    slider.setSize (101, 20);

    struct Case { double value; bool bipolar; juce::Rectangle<float> bar; };
    // On a 101-pixel width a unipolar bar grows from the left edge to value times width; a bipolar
    // bar runs between the centre and the value, so 0.2 spans 20.2 to 50 (width 29.8) and 0.8
    // spans 50 to 80.8 (width 30.8).
    const Case cases[] = {
        { 0.0, false, { 0, 0, 0, 20 } },
        { 1.0, false, { 0, 0, 101, 20 } },
        { 0.5, true, { 50, 0, 0.5f, 20 } },      // odd width: the centre rounds down to 50
        { 0.2, true, { 20.2f, 0, 29.8f, 20 } },
        { 0.8, true, { 50, 0, 30.8f, 20 } },
    };

    for (const auto& c : cases)
    {
        slider.bipolar = c.bipolar;
        slider.setValue (c.value, juce::dontSendNotification);
        const auto bar = slider.getBarArea();
        EXPECT_NEAR (bar.getX(), c.bar.getX(), 1.0e-3f) << c.value;
        EXPECT_NEAR (bar.getWidth(), c.bar.getWidth(), 1.0e-3f) << c.value;
    }

    // Vertical bars fill from the bottom: 0.25 of a 20-pixel height is 5 pixels, from y 15 to 20,
    // across the full width.
    slider.bipolar = false;
    slider.vertical = true;
    slider.setValue (0.25, juce::dontSendNotification);
    EXPECT_EQ (slider.getBarArea(), juce::Rectangle<float> (0, 15, 101, 5));
}

TEST (KivSliders, AClickTypesADragSlides)
{
    WidgetWindow window;
    KivSliderComponent slider;
    window.place (slider, { 10, 10, 120, 26 });
    slider.setValue (0.5, juce::dontSendNotification);

    // The slider's first child is taken to be its number box; the test stops here if it is not a
    // Label.
    auto* box = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
    ASSERT_NE (box, nullptr);

    window.input.click (slider);
    EXPECT_TRUE (box->isBeingEdited()) << "a click opens the number editor";
    // Dismissed so the drag below starts with no editor open.
    box->hideEditor (true);

    const auto centre = window.input.centreOf (slider);
    window.input.press (slider);
    // Dragging 30 pixels right from 0.5 must give about 0.8, and a drag must not open the editor
    // the way a plain click does.
    window.input.dragTo (centre + juce::Point<float> (30.0f, 0.0f));
    window.input.releaseAt (centre + juce::Point<float> (30.0f, 0.0f));
    EXPECT_FALSE (box->isBeingEdited());
    EXPECT_NEAR (slider.getValue(), 0.8, 0.02) << "100 pixels for the whole range";
}

TEST (KivSliders, KnobArcAndPointerFollowTheProportion)
{
    WidgetWindow window;
    KivKnobComponent knob ("CUT");
    window.place (knob, { 0, 0, 80, 100 });
    knob.setRange (0.0, 1.0);
    const auto arc = juce::Colour (0xffae2012);

    struct Case { double value; bool bipolar; float angle; bool rightArcLit; bool leftArcLit; };
    // Angles run linearly from -2.355 at the minimum through 0 at the middle to 2.355 at the
    // maximum, so bipolar 0.1 lies 0.8 of the way down, at -1.884. Unipolar arcs light from the
    // minimum, so the left point is lit from 0.5 on and the right only at 1.0; bipolar arcs light
    // from the middle angle, so 0.5 lights neither and 0.1 lights the left.
    const Case cases[] = {
        { 0.0, false, -2.355f, false, false },
        { 0.5, false, 0.0f, false, true },
        { 1.0, false, 2.355f, true, true },
        { 0.5, true, 0.0f, false, false },
        { 0.1, true, -1.884f, false, true },
    };

    // r = 0.3 x 80 = 24 around (40, 50): the ring passes (62, 50) at 3 o'clock and (17, 50) at 9.
    for (const auto& c : cases)
    {
        knob.bipolar = c.bipolar;
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_NEAR (knob.getPointerAngle(), c.angle, 1.0e-3f) << c.value;
        const auto picture = KivEditorTestRig::snapshot (knob);
        EXPECT_EQ (picture.getPixelAt (62, 50) == arc, c.rightArcLit) << c.value << (c.bipolar ? " bipolar" : "");
        EXPECT_EQ (picture.getPixelAt (17, 50) == arc, c.leftArcLit) << c.value << (c.bipolar ? " bipolar" : "");
    }

    // A knob built with an empty caption keeps a hidden label that is never added as a child; a
    // captioned knob shows its label along the bottom 23 pixels of its 100-pixel height.
    KivKnobComponent bare ({});
    EXPECT_FALSE (bare.captionLabel->isVisible());
    EXPECT_EQ (bare.captionLabel->getParentComponent(), nullptr);
    EXPECT_TRUE (knob.captionLabel->isShowing());
    EXPECT_EQ (knob.captionLabel->getBounds(), juce::Rectangle<int> (0, 77, 80, 23));
}

TEST (KivSliders, ComboBoxDrawsItsOwnTextAndArrow)
{
    WidgetWindow window;
    KivComboBoxComponent combo;
    combo.addItem ("16 PADS", 1);
    window.place (combo, { 0, 0, 100, 22 });

    // The arrow is a 10 by 10 square centred vertically in the 22-pixel height, with its right
    // edge 5 pixels in from the right.
    EXPECT_EQ (combo.getArrow().getBounds(), juce::Rectangle<float> (85, 6, 10, 10));
    EXPECT_FALSE (combo.getWantsKeyboardFocus());

    // Any pixel brighter than 0.5 in the band left of the arrow counts as drawn text.
    auto hasText = [&] {
        const auto picture = KivEditorTestRig::snapshot (combo);
        for (int x = 10; x < 75; ++x)
            for (int y = 4; y < 18; ++y)
                if (picture.getPixelAt (x, y).getBrightness() > 0.5f)
                    return true;
        return false;
    };

    EXPECT_FALSE (hasText()) << "no selected item, no text";
    combo.setSelectedId (1, juce::dontSendNotification);
    EXPECT_TRUE (hasText());
}
