#pragma once

#include "editor/shell/KivAlertBox.h"

#include <functional>
#include <memory>

/*  The question a save dialog asks before it lets a save replace a file, in JUCE's own words
    ("File already exists", "Overwrite" / "Cancel"), about the file the save will really write. It
    is a box of the editor like its alerts, inside the component that holds the dialog (the
    editor's content), in front of the dialog: JUCE's own question is a window of the desktop,
    which outlives an editor closed while it is up and blocks the whole plug-in until it is
    answered. An alert that arrives meanwhile comes over it and can be closed.

    It is no modal component of its own but part of the dialog's: the dialog is the one modal
    component, which a host's wrapper ends when it closes the editor (JUCE's VST2 wrapper ends only
    the topmost one and keeps the editor while any is left), and the question goes with the dialog.
    The dialog lets clicks through to it (KivInEditorFileDialog::neverBlock) and holds its own
    controls still while it is up.

    Return or "Overwrite" answers yes; Escape or "Cancel" no; the answer comes one message later,
    once, and never after the question was deleted. Message thread only. */
class KivOverwriteQuestion : public KivAlertBox
{
public:
    using Answer = std::function<void (bool overwrite)>;

    /** Asks about `existing`, inside `holder`. Not shown yet. */
    KivOverwriteQuestion (const juce::File& existing, juce::Component& holder);
    ~KivOverwriteQuestion() override;

    /** Shows the question in front of everything in the holder, with the keyboard focus. */
    void ask (Answer answer);

    static inline const juce::String title { "File already exists" };
    static inline const juce::String overwrite { "Overwrite" };
    static inline const juce::String cancel { "Cancel" };

    /** "There's already a file called: <path>", a blank line, "Are you sure you want to overwrite it?" */
    static juce::String textFor (const juce::File& existing);

private:
    void answerWith (bool overwrite);

    juce::Component& holder;
    Answer answer;
    bool answered = false;
    std::shared_ptr<int> alive = std::make_shared<int> (0);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivOverwriteQuestion)
};
