// The keyboard focus of a window goes to the component that asked for it last, also when the window
// system hands the window its focus only after the request: JUCE (as the project compiles it)
// reads that its window has the focus back only after the click that gave it, and Debian's JUCE
// then gave the focus back to the field that had it when the window lost it. A plain window with
// two text fields, driven through the X server as a user drives it: the letters typed after the
// first click into the window, while another program had the keyboard, go to the field clicked.

#include "support/KivEditorTestRig.h"
#include "support/XOtherProgramWindow.h"
#include "support/XTestInput.h"
#include "support/XvfbTestDisplay.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

TEST (KivFocusRequest, TheFirstClickIntoAWindowAnotherProgramHadTheKeysFromGivesTheClickedFieldTheLetters)
{
    auto& display = XvfbTestDisplay::shared();
    ASSERT_TRUE (display.isOpen()) << display.startError();

    juce::Component window;
    juce::TextEditor first, second;
    window.setSize (300, 100);
    first.setBounds (10, 10, 280, 30);
    second.setBounds (10, 60, 280, 30);
    window.addAndMakeVisible (first);
    window.addAndMakeVisible (second);
    window.setTopLeftPosition (0, 0);
    window.addToDesktop (0);
    window.setVisible (true);
    const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return display.isViewable (handle); }));

    // The first field clicked and typed into: it has the window's focus when the window loses it.
    XTestInput input (display.get());
    input.click (handle, 100, 25);
    input.tapKey (XK_a);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return first.getText() == "a"; }));

    // Another program takes the keyboard, and JUCE reads that its window lost it.
    XOtherProgramWindow other (display.get(), 1500, 0, 300, 300);
    other.takeKeyboardFocus();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! first.hasKeyboardFocus (false); }));

    // The second field clicked: the window has the focus again once JUCE read the press, and the
    // letter is typed after that, as a user types.
    input.click (handle, 100, 75);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return window.getPeer()->isFocused(); }));
    input.tapKey (XK_b);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return second.getText() == "b"; }))
        << "the second field holds \"" << second.getText() << "\", the first \"" << first.getText() << "\"";
    EXPECT_EQ (first.getText(), "a");
    EXPECT_EQ (other.keysReceived(), 0);

    window.removeFromDesktop();
}
