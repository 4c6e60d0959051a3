/*
 * Sets the browser's colour scheme and draws table column headers and menus in its style.
 * drawTableHeaderColumn lays out each header cell from its width and height: the name from x = 20
 * and, when the column is sorted, a small arrow after it.
 */
#include "editor/browsers/KivBrowserLookAndFeel.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivBrowserLookAndFeel::KivBrowserLookAndFeel()
{
    setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff242424));
    setColour (juce::TableHeaderComponent::textColourId, juce::Colour (0xffcccccc));
    // Alpha 0 colours switch these outlines off while keeping the id set.
    setColour (juce::TableHeaderComponent::outlineColourId, juce::Colour (0x00aaaaaa));
    setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xff181818));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0x00aaaaaa));
    // Alpha 0 lets the parent's background show through the list.
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00ff1212));
    setColour (juce::ListBox::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff465e6d));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff181818));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff434343));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff242424));
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff121212));
    setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff303030));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffcccccc));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x22aaaaaa));
}

void KivBrowserLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                                   int, int width, int height, bool, bool, int columnFlags)
{
    g.setColour (header.findColour (juce::TableHeaderComponent::backgroundColourId));
    g.fillRect (0, 0, width, height);
    const auto textColour = header.findColour (juce::TableHeaderComponent::textColourId);
    g.setColour (textColour);

    // 20 px on the left and 20 on the right stay free of text.
    int textWidth = juce::jmax (0, width - 40);

    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;

    if (forwards || backwards)
    {
        // The arrow takes up to half the header height out of the text width, e.g. width 200,
        // height 24: text 160 becomes 148 and the arrow 12.
        const int arrowWidth = juce::jmin (textWidth, height / 2);
        textWidth -= arrowWidth;

        juce::Path arrow;
        // The apex sits above the base (negative y) for forwards and below it otherwise; only the
        // shape matters, since the path is scaled into area.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        // Continuing the example: the arrow box is x 170, y 2, 8 wide, 20 high; jmax keeps tiny
        // headers from giving negative sizes.
        const juce::Rectangle<float> area ((float) (22 + textWidth), 2.0f, (float) juce::jmax (0, arrowWidth - 4), (float) juce::jmax (0, height - 4));

        if (! area.isEmpty())
            g.fillPath (arrow, arrow.getTransformToScaleToFit (area, true));
    }

    // 46 percent of the header height, e.g. 11 for a 24 px header; the name is limited to one
    // line.
    g.setFont (makeFont (0.46f * (float) height, 0, KivConstants::Editor::typefaceName));
    g.drawFittedText (columnName, 20, 0, textWidth, juce::jmax (height, 0), juce::Justification::centredLeft, 1);
}

juce::Font KivBrowserLookAndFeel::getPopupMenuFont()
{
    // setHeight overrides the 14 before boldening.
    juce::Font font (14.0f);
    font.setHeight (15.0f);
    return font.boldened();
}
