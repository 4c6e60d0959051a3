#pragma once

#include "editor/shell/KivTextButton.h"
#include "interfaces/KivAlertNotice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  One alert as a box inside the editor: the notice's icon in a column of its own (an "i" for
    missing samples, a "!" for refused input), its title and text beside it, and "OK". The box takes
    the width its text needs between minWidth and maxWidth, wraps the text inside it (a long path
    with no space to break at is broken anywhere), and grows in height up to the room it is given;
    a text longer than that scrolls inside the box. Message thread only. */
class KivAlertBox : public juce::Component
{
public:
    KivAlertBox();

    /** Shows the notice, sized for at most `room` (the editor's content), centred in it. */
    void setNotice (const KivAlertNotice& notice, juce::Rectangle<int> room);
    const KivAlertNotice& getNotice() const noexcept { return notice; }

    /** The area of the wrapped text, in the box's coordinates. */
    juce::Rectangle<int> getTextArea() const { return text.getBounds(); }

    /** Called when "OK" is released. */
    std::function<void()> onOk;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int minWidth = 380, maxWidth = 560, margin = 20, iconSize = 40, buttonWidth = 80,
                         buttonHeight = 28, titleHeight = 24;

    KivTextButton okButton { "OK", true };
    juce::TextEditor text;

private:
    int textLeft() const noexcept { return margin + iconSize + margin; }
    void paintIcon (juce::Graphics&, juce::Rectangle<float> area) const;

    KivAlertNotice notice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivAlertBox)
};
