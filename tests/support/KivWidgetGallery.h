/*
 * Builds a fixed 1180 by 740 picture of the editor's shared widgets: one labelled row per widget
 * kind, and under each widget a caption naming its state. The constructor makes each widget
 * through a small factory that sets the state to show, passes it to own() so widgets holds it,
 * then to add(), which places it in the current row and records its caption. row() records each
 * row's label. paint() draws only the labels and captions over a dark fill, and the widgets draw
 * themselves as children.
 */
#pragma once

// Every shared widget of the editor in its states, side by side with a caption each: the picture
// the screenshot program writes as widgets.png, and a fixture for widget tests.
#include "editor/shell/KivArrowButton.h"
#include "editor/shell/KivButton.h"
#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/KivIcons.h"
#include "editor/shell/KivIncDecComponent.h"
#include "editor/shell/KivInfoTextComponent.h"
#include "editor/shell/KivKnobComponent.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "editor/shell/KivSliderComponent.h"
#include "editor/shell/KivTextButton.h"
#include "editor/shell/KivTextVerticalButton.h"

class KivWidgetGallery : public juce::Component
{
    // First member: it outlives every widget drawn with it.
    KivSharedLookAndFeel lookAndFeel;

public:
    KivWidgetGallery()
    {
        setSize (1180, 740);
        // x is the left edge of the next widget and is reset to 20 at each new row, while add()
        // moves it on; y is the row's top, and the row's label is drawn 26 pixels above it.
        int x = 20;
        int y = 40;

        row ("KivButton", y);
        add (button ("OFF", false), "off", x, y, 80, 28);
        add (button ("ON", true), "on", x, y, 80, 28);
        auto* wide = button ("TWO LINE CAPTION TEXT", false);
        add (wide, "two lines", x, y, 80, 36);

        row ("KivIconButtonComponent", y += 80);
        x = 20;
        add (icon (KivIcons::magnifier, false, false), "off", x, y, 40, 26);
        add (icon (KivIcons::magnifier, true, false), "on", x, y, 40, 26);
        add (icon (KivIcons::magnifier, false, true), "hover", x, y, 40, 26);
        add (icon (KivIcons::gear, false, false, false), "no bg", x, y, 27, 27);
        add (icon (KivIcons::gear, true, false, false), "on", x, y, 27, 27);
        add (icon (KivIcons::loudspeaker, false, false, false), "speaker", x, y, 36, 26);

        row ("KivTextButton", y += 80);
        x = 20;
        add (textButton ("OFF", false, false), "off", x, y, 90, 26);
        add (textButton ("ON", true, false), "on", x, y, 90, 26);
        auto* hover = textButton ("HOVER", false, false);
        // Hover is set on the field directly, so the hovered look shows with no mouse over the
        // widget.
        hover->isHovered = true;
        add (hover, "hover", x, y, 90, 26);
        auto* disabled = textButton ("DISABLED ON", true, false);
        disabled->setEnabled (false);
        add (disabled, "disabled on", x, y, 90, 26);
        auto* custom = textButton ("CUSTOM OFF", false, false);
        custom->customTextColour = juce::Colour (0xffee9b00);
        add (custom, "custom off", x, y, 90, 26);
        auto* customOn = textButton ("CUSTOM ON", true, false);
        customOn->customTextColour = juce::Colour (0xffee9b00);
        add (customOn, "custom on", x, y, 90, 26);
        auto* vertical = own (new KivTextVerticalButton ("CLOSE"));
        // Placed 30 above the row so its 90-pixel height straddles it; its caption runs from y +
        // 64 to y + 80, which is why the next row starts 110 down rather than 80, putting that
        // row's label at y + 84.
        add (vertical, "vertical", x, y - 30, 28, 90);

        row ("KivArrowButton", y += 110);
        x = 20;
        add (arrow (true, false, false), "left", x, y, 26, 26);
        add (arrow (false, false, false), "right", x, y, 26, 26);
        add (arrow (true, true, false), "up (field)", x, y, 26, 26);
        add (arrow (false, true, false), "down (field)", x, y, 26, 26);
        add (arrow (true, false, true), "on", x, y, 26, 26);
        auto* hovered = arrow (false, false, false);
        hovered->isHovered = true;
        add (hovered, "hover", x, y, 26, 26);

        row ("KivSliderComponent", y += 80);
        x = 20;
        add (bar (0.0, false, false), "minimum", x, y, 120, 26);
        add (bar (0.5, false, false), "middle", x, y, 120, 26);
        add (bar (1.0, false, false), "maximum", x, y, 120, 26);
        add (bar (0.25, true, false), "bipolar low", x, y, 120, 26);
        add (bar (0.8, true, false), "bipolar high", x, y, 120, 26);
        // The vertical slider starts 20 above the row, so its caption ends at y + 60; the next
        // row, 90 down, has its label at y + 64.
        add (bar (0.6, false, true), "vertical", x, y - 20, 26, 60);

        row ("KivKnobComponent", y += 90);
        x = 20;
        // Knobs are 90 tall, so their captions run from y + 94 to y + 110, and the next row, 140
        // down, has its label at y + 114.
        add (knob ("ZERO", 0.0, false), "0", x, y, 70, 90);
        add (knob ("HALF", 0.5, false), "0.5", x, y, 70, 90);
        add (knob ("FULL", 1.0, false), "1", x, y, 70, 90);
        add (knob ("PAN", 0.3, true), "bipolar 0.3", x, y, 70, 90);
        add (knob ("PAN", 0.8, true), "bipolar 0.8", x, y, 70, 90);
        add (knob ({}, 0.6, false), "no caption", x, y, 70, 90);

        row ("KivIncDecComponent / KivComboBoxComponent / KivInfoTextComponent", y += 140);
        x = 20;
        auto* field = own (new KivIncDecComponent());
        field->setRange (0.0, 127.0, 1.0);
        field->setValue (36.0);
        add (field, "inc/dec", x, y, 100, 26);
        add (combo (2, false), "centred", x, y, 100, 26);
        add (combo (1, true), "right", x, y, 100, 26);
        add (combo (0, false), "no selection", x, y, 100, 26);
        // At 22 pixels high its caption still starts at y + 30, because add() measures from at
        // least 26 below the top.
        add (combo (3, false), "height 22", x, y, 100, 22);
        // In a menu the item sits at the top left of its row; so it does in its holder here.
        auto* holder = own (new juce::Component());
        // Owned through widgets like the rest, though it is drawn as the holder's child; add()
        // places only the holder.
        auto* info = own (new KivInfoTextComponent ("Click: select pad\nShift + click: add to selection\nDrag: move pad"));
        holder->addAndMakeVisible (info);
        info->setBounds (0, 0, 260, 80);
        add (holder, "info text", x, y - 10, 260, 80);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff212121));
        g.setColour (juce::Colour (0xffd1d1d1));
        g.setFont (makeFont (15.0f, 1, "default"));

        // Each label sits in a 20-pixel band whose top is 26 above its row's y.
        for (auto& [text, at] : rows)
            g.drawText (text, 20, at - 26, 800, 20, juce::Justification::centredLeft);

        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (makeFont (12.0f, 0, "default"));

        // Passing false keeps a caption wider than its rectangle from being cut short with an
        // ellipsis.
        for (auto& [text, area] : captions)
            g.drawText (text, area, juce::Justification::centredTop, false);
    }

    // Public so tests can take a widget by its place in creation order; the array deletes every
    // widget it holds, including the info text inside its holder.
    juce::OwnedArray<juce::Component> widgets;

private:
    template <typename T>
    T* own (T* widget)
    {
        widgets.add (widget);
        return widget;
    }

    void row (const juce::String& text, int y) { rows.push_back ({ text, y }); }

    // For a button at x 20, y 40, 80 by 28: the caption is max(80, 80) = 80 wide at x 20 with its
    // top at max(68, 66) + 4 = 72, and x moves on by max(80, 90) + 30 = 120, to 140.
    void add (juce::Component* widget, const juce::String& caption, int& x, int y, int w, int h)
    {
        addAndMakeVisible (widget);
        widget->setBounds (x, y, w, h);
        const auto captionWidth = juce::jmax (w, 80);
        captions.push_back ({ caption, { x + w / 2 - captionWidth / 2, juce::jmax (y + h, y + 26) + 4, captionWidth, 16 } });
        // A widget narrower than 90 still takes 90 plus a 30 gap, so the 80-wide captions of
        // neighbours stay at least 40 apart.
        x += juce::jmax (w, 90) + 30;
    }

    KivButton* button (const juce::String& text, bool on)
    {
        auto* b = own (new KivButton (text, false));
        // Every factory sets its state with dontSendNotification, so building the gallery fires no
        // listener.
        b->setToggleState (on, juce::dontSendNotification);
        return b;
    }

    KivIconButtonComponent* icon (const juce::String& svg, bool on, bool hovered, bool background = true)
    {
        auto* b = own (new KivIconButtonComponent (svg, juce::Colour (0xff858585), juce::Colour (0xffbbbbbb), false));
        if (background)
            b->setBackgroundColour (juce::Colour (0xff363636));
        b->setToggleState (on, juce::dontSendNotification);
        b->isHovered = hovered;
        b->updateIcon();
        return b;
    }

    KivTextButton* textButton (const juce::String& text, bool on, bool momentary)
    {
        auto* b = own (new KivTextButton (text, momentary));
        b->setToggleState (on, juce::dontSendNotification);
        return b;
    }

    KivArrowButton* arrow (bool upOrLeft, bool sliderButton, bool on)
    {
        auto* b = own (new KivArrowButton (upOrLeft));
        b->sliderButton = sliderButton;
        b->setToggleState (on, juce::dontSendNotification);
        return b;
    }

    KivSliderComponent* bar (double value, bool bipolar, bool vertical)
    {
        auto* s = own (new KivSliderComponent (false));
        s->bipolar = bipolar;
        s->vertical = vertical;
        s->setValue (value, juce::dontSendNotification);
        return s;
    }

    KivKnobComponent* knob (const juce::String& caption, double value, bool bipolar)
    {
        auto* k = own (new KivKnobComponent (caption));
        // A step of 0.01 from 0 to 1 puts each value shown (0, 0.3, 0.5, 0.6, 0.8, 1) on a step.
        k->setRange (0.0, 1.0, 0.01);
        k->bipolar = bipolar;
        k->setValue (value, juce::dontSendNotification);
        return k;
    }

    KivComboBoxComponent* combo (int selected, bool alignRight)
    {
        auto* c = own (new KivComboBoxComponent());
        c->addItem ("16 PADS", 1);
        c->addItem ("32 PADS", 2);
        c->addItem ("64 PADS", 3);
        c->alignRight = alignRight;
        // The item ids start at 1, so a selected of 0 leaves the box with nothing chosen.
        if (selected > 0)
            c->setSelectedId (selected, juce::dontSendNotification);
        return c;
    }

    std::vector<std::pair<juce::String, int>> rows;
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
};
