#include "editor/shell/KivAlertBox.h"

#include "editor/shell/KivEditorKeyboard.h"
#include "editor/shell/KivFrontBoxKeys.h"
#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

namespace
{
    constexpr float textHeight = 15.0f;
    constexpr float titleFontHeight = 17.0f;
    const juce::Colour boxFill { 0xff2b2b2b };
    const juce::Colour boxOutline { 0xff565656 };
    const juce::Colour titleColour { 0xffe6e6e6 };
    const juce::Colour textColour { 0xffbbbbbb };

    juce::Font textFont() { return makeFont (textHeight, 0, KivConstants::Editor::typefaceName); }
    juce::Font titleFont() { return makeFont (titleFontHeight, 1, KivConstants::Editor::typefaceName); }

    // The width the text would take unwrapped: its longest line, or the title's.
    int naturalWidth (const KivAlertNotice& notice)
    {
        float widest = titleFont().getStringWidthFloat (notice.title);

        for (const auto& line : juce::StringArray::fromLines (notice.text))
            widest = juce::jmax (widest, textFont().getStringWidthFloat (line));

        return (int) std::ceil (widest) + 8;
    }
}

KivAlertBox::KivAlertBox()
{
    // Released, not pressed: the momentary button notifies on both, and the box may be filled
    // with the next notice by the time the release arrives.
    okButton.onClick = [this]
    {
        if (! okButton.getToggleState())
            answer (onOk);
    };
    addAndMakeVisible (okButton);

    cancelButton.onClick = [this]
    {
        if (! cancelButton.getToggleState())
            answer (onCancel);
    };
    addChildComponent (cancelButton);

    text.setMultiLine (true, true);
    text.setReadOnly (true);
    text.setCaretVisible (false);
    text.setScrollbarsShown (true);
    text.setPopupMenuEnabled (true);
    text.setFont (textFont());
    text.setIndents (0, 0);
    text.setBorder ({});
    text.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    text.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    text.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    text.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    text.setColour (juce::TextEditor::textColourId, textColour);
    addAndMakeVisible (text);

    setWantsKeyboardFocus (true);
    KivFrontBoxKeys::hold (*this);
    // A click on the text is a click on the box (mouseDown).
    text.addMouseListener (this, false);
}

KivAlertBox::~KivAlertBox()
{
    text.removeMouseListener (this);
}

// A click on the box gives it the keys (JUCE's focus goes to the box, or to the text it clicked);
// also a click that brings the keyboard back to the editor from the host.
void KivAlertBox::mouseDown (const juce::MouseEvent&)
{
    KivEditorKeyboard::keepAfterClick (*this);
}

void KivAlertBox::setAnswers (const juce::String& yes, const juce::String& no)
{
    okButton.setButtonText (yes);
    okButton.setName (yes);
    cancelButton.setButtonText (no);
    cancelButton.setName (no);
    cancelButton.setVisible (true);
    resized();
}

void KivAlertBox::setNotice (const KivAlertNotice& newNotice, juce::Rectangle<int> room)
{
    notice = newNotice;

    const auto chrome = textLeft() + margin;
    const auto width = juce::jlimit (juce::jmin (minWidth, room.getWidth()), juce::jmin (maxWidth, room.getWidth()),
                                     naturalWidth (notice) + chrome);
    const auto textWidth = width - chrome;

    // The text's wrapped height at that width; JUCE's editor measures it once it has the width.
    text.setSize (textWidth, 10);
    text.setText (notice.text, false);
    const auto wanted = text.getTextHeight() + 2;

    const auto fixedHeight = margin + titleHeight + 8 + margin + buttonHeight + margin;
    const auto maxTextHeight = juce::jmax ((int) textHeight * 2, room.getHeight() * 3 / 4 - fixedHeight);
    const auto textBoxHeight = juce::jmin (wanted, maxTextHeight);
    const auto height = juce::jmax (fixedHeight + textBoxHeight, margin + iconSize + margin + buttonHeight + margin);

    setBounds (room.withSizeKeepingCentre (width, height));
    resized();
    text.moveCaretToTop (false);
    repaint();
}

void KivAlertBox::resized()
{
    const auto left = textLeft();
    const auto textTop = margin + titleHeight + 8;
    const auto buttonTop = getHeight() - margin - buttonHeight;

    text.setBounds (left, textTop, getWidth() - left - margin, juce::jmax (0, buttonTop - margin - textTop));
    auto right = getWidth() - margin;

    if (isQuestion())
    {
        cancelButton.setBounds (right - buttonWidth, buttonTop, buttonWidth, buttonHeight);
        right -= buttonWidth + buttonGap;
    }

    okButton.setBounds (right - buttonWidth, buttonTop, buttonWidth, buttonHeight);
}

bool KivAlertBox::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey)
        || (! isQuestion() && (key.isKeyCode (juce::KeyPress::escapeKey) || key.isKeyCode (juce::KeyPress::spaceKey))))
    {
        answer (onOk);
        return true;
    }

    if (isQuestion() && key.isKeyCode (juce::KeyPress::escapeKey))
    {
        answer (onCancel);
        return true;
    }

    // A question waits for its answer: nothing typed meanwhile reaches the editor beneath it, Tab
    // neither (New Folder's name field keeps its caret); an alert leaves Tab to KivFrontBoxKeys.
    return isQuestion();
}

std::unique_ptr<juce::ComponentTraverser> KivAlertBox::createKeyboardFocusTraverser()
{
    return KivFrontBoxKeys::ringOf (*this);
}

// JUCE's buttons take their shortcut keys (a file dialog's Return and Escape) from the key state
// changes that reach the window, which they do unless a component on the way used them: a key that
// answers the box must not also press a button beneath it when it is let go.
bool KivAlertBox::keyStateChanged (bool isKeyDown)
{
    return isQuestion() || (isKeyDown && isAnswerKeyDown());
}

bool KivAlertBox::isAnswerKeyDown()
{
    for (const auto code : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey, juce::KeyPress::spaceKey })
        if (juce::KeyPress::isKeyCurrentlyDown (code))
            return true;

    return false;
}

// A copy is called: the answer may hide the box or fill it with the next notice.
void KivAlertBox::answer (const std::function<void()>& callback)
{
    if (auto call = callback)
        call();
}

void KivAlertBox::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (boxFill);
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (boxOutline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);

    paintIcon (g, juce::Rectangle<float> ((float) margin, (float) margin, (float) iconSize, (float) iconSize));

    g.setColour (titleColour);
    g.setFont (titleFont());
    g.drawFittedText (notice.title, textLeft(), margin, getWidth() - textLeft() - margin, titleHeight,
                      juce::Justification::centredLeft, 1, 0.8f);
}

// Inside its own column, left of the title and text: it never covers a letter of either.
void KivAlertBox::paintIcon (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const bool warning = notice.kind == KivAlertNotice::Kind::problem;
    juce::Path shape;

    if (warning)
    {
        shape.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
        shape = shape.createPathWithRoundedCorners (4.0f);
    }
    else
    {
        shape.addEllipse (area);
    }

    g.setColour (warning ? juce::Colour (0xffd9822b) : juce::Colour (0xff00a0a8));
    g.fillPath (shape);

    g.setColour (boxFill);
    g.setFont (makeFont (area.getHeight() * 0.7f, 1, KivConstants::Editor::typefaceName));
    g.drawText (warning ? "!" : "i", area.withTrimmedTop (warning ? area.getHeight() * 0.2f : 0.0f).toNearestInt(),
                juce::Justification::centred, false);
}
