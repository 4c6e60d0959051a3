#pragma once

#include "editor/shell/KivAlertBox.h"

#include <functional>
#include <memory>

/*  The question a save dialog asks before it lets a save replace a file, in JUCE's own words
    ("File already exists", "Overwrite" / "Cancel"), about the file the save will really write. It
    is a box of the editor like its alerts, inside the component that holds the dialog (the
    editor's content), in front of the dialog and modal over it: JUCE's own question is a window of
    the desktop, which outlives an editor closed while it is up and blocks the whole plug-in until
    it is answered. An alert that arrives meanwhile comes over it and can be closed.

    Return or "Overwrite" answers yes; Escape or "Cancel" no. Deleted before it is answered (the
    dialog goes with the editor), it answers nothing. Message thread only. */
class KivOverwriteQuestion : public KivAlertBox
{
public:
    using Answer = std::function<void (bool overwrite)>;

    /** Asks about `existing`, inside `holder`. Not shown yet. */
    KivOverwriteQuestion (const juce::File& existing, juce::Component& holder);
    ~KivOverwriteQuestion() override;

    /** Shows the question in front of everything in the holder, with the keyboard focus, and
        calls `answer` one message after it is answered. */
    void ask (Answer answer);

    /** Only what a file dialog never blocks (the alert box) takes clicks while it waits. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    static inline const juce::String title { "File already exists" };
    static inline const juce::String overwrite { "Overwrite" };
    static inline const juce::String cancel { "Cancel" };

    /** "There's already a file called: <path>", a blank line, "Are you sure you want to overwrite it?" */
    static juce::String textFor (const juce::File& existing);

private:
    juce::Component& holder;
    std::shared_ptr<int> alive = std::make_shared<int> (0);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivOverwriteQuestion)
};
