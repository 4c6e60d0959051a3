/*
 * Maps font names onto three embedded typefaces, creating each face only the first time it is
 * asked for, and supplies the editor's fonts for buttons, labels and pop-up menus. It also builds
 * the value text box of sliders, a centred grey label whose editor stays centred while typing.
 */
#include "editor/shell/KivLookAndFeel.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivLookAndFeel::KivLookAndFeel() = default;
KivLookAndFeel::~KivLookAndFeel() = default;

juce::Colour KivLookAndFeel::getBackgroundColour()
{
    return juce::Colour (0xff363636);
}

juce::Typeface::Ptr KivLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto& name = font.getTypefaceName();

    if (name == KivEmbeddedFaces::regularName)
    {
        // Created on the first request for this name and returned from the stored pointer after
        // that.
        if (regular == nullptr)
            regular = KivEmbeddedFaces::createRegular();

        return regular;
    }

    if (name == KivEmbeddedFaces::blackName)
    {
        if (black == nullptr)
            black = KivEmbeddedFaces::createBlack();

        return black;
    }

    // Every name that matched neither check falls through to here.
    if (medium == nullptr)
        medium = KivEmbeddedFaces::createMedium();

    return medium;
}

juce::Font KivLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return makeFont (15.0f, 0, KivConstants::Editor::typefaceName);
}

// A label given a Roboto font keeps it; one left with JUCE's default font is drawn bold at 15.
juce::Font KivLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();

    if (font.getTypefaceName().contains ("Roboto"))
        return font;

    // Style flag 1 makes the replacement bold, unlike the plain (0) button font.
    return makeFont (15.0f, 1, KivConstants::Editor::typefaceName);
}

juce::Font KivLookAndFeel::getPopupMenuFont()
{
    return makeFont (16.0f, 1, KivConstants::Editor::typefaceName);
}

juce::Label* KivLookAndFeel::createSliderTextBox (juce::Slider&)
{
    auto* label = new juce::Label();
    label->setColour (juce::Label::textColourId, juce::Colour (0xff6d6d6d));
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setJustificationType (juce::Justification::centred);

    // The label's text editor only exists once editing starts, so its justification is set when it
    // is shown, and only when it is not centred already.
    label->onEditorShow = [label]
    {
        if (auto* editor = label->getCurrentTextEditor())
            if (editor->getJustificationType() != juce::Justification::centred)
                editor->setJustification (juce::Justification::centred);
    };

    return label;
}
