#pragma once

#include "editor/shell/KivLookAndFeelBase.h"

/** The editor's look-and-feel: the typeface mapping of the three embedded Roboto faces, the fonts
    of labels, buttons and menus, and the text box of sliders.

    JUCE resolves the typeface of every font through the default look-and-feel, so the mapping only
    reaches the editor while a KivLookAndFeel is the default: KivSharedLookAndFeel installs one for
    as long as any editor of the process is open. Message thread only. */
class KivLookAndFeel : public KivLookAndFeelBase
{
public:
    KivLookAndFeel();
    ~KivLookAndFeel() override;

    juce::Colour getBackgroundColour() override;

    /** "RobotoRegular", "RobotoMedium" and "RobotoBlack" (exact, case-sensitive) select their face;
        every other name, "default" and the empty name included, gets Roboto Medium. The style of
        the font never changes the face. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getPopupMenuFont() override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    // Parsed on first use and kept: JUCE's typeface cache asks again whenever a size or style it
    // has not seen is drawn.
    juce::Typeface::Ptr regular, medium, black;
};
