#pragma once

#include "editor/shell/IKivLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of the editor's look-and-feels: the colours of JUCE's stock parts (tables, list boxes,
    pop-up menus, scroll bars, carets) and the decorations the editor switches off (text-button
    backgrounds, text-editor outlines, the pop-up menu border). Message thread only. */
class KivLookAndFeelBase : public juce::LookAndFeel_V4,
                           public IKivLookAndFeel
{
public:
    KivLookAndFeelBase();

    /** Writes the colour table of the stock parts; derived look-and-feels may override entries. */
    void initialiseColours();

    juce::Colour getTextColour() override;
    juce::Colour getBackgroundColour() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;

    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr juce::uint32 caretColour = 0xffaaaaaa;
};
