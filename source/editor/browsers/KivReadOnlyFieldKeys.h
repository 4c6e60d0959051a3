#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  A key listener for text fields that are read-only at times. A read-only juce::TextEditor
    passes on every key it does not use, so a letter typed into it would travel up to the editor's
    shortcuts ("E" opens the pad editor) or to the host. While the field is read-only, the keys a
    writable field would have taken (text, deleting, moving the caret, Return, Escape) stop here
    and do nothing; Tab still moves the focus, keys with Ctrl, Command or Alt go to the field,
    which copies and selects all as usual, and the other keys pass on as from a writable field.
    Message thread. */
class KivReadOnlyFieldKeys : public juce::KeyListener
{
public:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
};
