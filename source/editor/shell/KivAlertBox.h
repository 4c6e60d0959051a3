#pragma once

#include "editor/shell/KivTextButton.h"
#include "interfaces/KivAlertNotice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  One alert as a box inside the editor: the notice's icon in a column of its own (an "i" for
    missing samples, a "!" for refused input), its title and text beside it, and "OK". The box takes
    the width its text needs between minWidth and maxWidth, wraps the text inside it (a long path
    with no space to break at is broken anywhere), and grows in height up to the room it is given;
    a text longer than that scrolls inside the box.

    Return, Escape and Space answer it as a click on "OK" does, once it has the keyboard focus (its
    owner gives it the focus when it shows it while the editor has the keyboard; a click on the box
    gives it the focus), after any number of Tabs: it is a box in front (KivFrontBoxKeys), Tab
    goes round its own parts. Made a question (setAnswers), it has two buttons:
    Return answers with the first, Escape with the second, and no other key passes it to the
    editor beneath. Message thread only. */
class KivAlertBox : public juce::Component
{
public:
    KivAlertBox();
    ~KivAlertBox() override;

    /** Shows the notice, sized for at most `room` (the editor's content), centred in it. */
    void setNotice (const KivAlertNotice& notice, juce::Rectangle<int> room);
    const KivAlertNotice& getNotice() const noexcept { return notice; }

    /** The area of the wrapped text, in the box's coordinates. */
    juce::Rectangle<int> getTextArea() const { return text.getBounds(); }

    /** Makes the box a question: "OK" is captioned `yes`, and a second button captioned `no`
        stands right of it, in the order JUCE's own boxes show them. */
    void setAnswers (const juce::String& yes, const juce::String& no);
    bool isQuestion() const { return cancelButton.isVisible(); }

    /** Called when "OK" (the first answer) is released, or its key is typed. */
    std::function<void()> onOk;
    /** Called when the second answer of a question is released, or Escape is typed. */
    std::function<void()> onCancel;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    static constexpr int minWidth = 380, maxWidth = 560, margin = 20, iconSize = 40, buttonWidth = 80,
                         buttonHeight = 28, titleHeight = 24,
                         buttonGap = 10;

    KivTextButton okButton { "OK", true };
    KivTextButton cancelButton { "Cancel", true };
    juce::TextEditor text;

private:
    int textLeft() const noexcept { return margin + iconSize + margin; }
    void paintIcon (juce::Graphics&, juce::Rectangle<float> area) const;
    static bool isAnswerKeyDown();
    static void answer (const std::function<void()>& callback);

    KivAlertNotice notice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivAlertBox)
};
