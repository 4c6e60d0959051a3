#pragma once

#include "editor/shell/KivAlertBox.h"

#include <functional>
#include <memory>

/*  A question a file dialog of the editor asks on its way (before a save replaces a file, the name
    of a new folder): a box of the editor like its alerts, inside the component that holds the
    dialog (the editor's content), in front of the dialog. JUCE asks these in windows of their own
    on the desktop, which outlive an editor closed while they are up and block the whole plug-in
    until they are answered. An alert that arrives meanwhile comes over it and can be closed.

    It is no modal component: it goes with the dialog, and the dialog with the editor, whenever a
    host closes it. The dialog's layer lets clicks through to it (KivInEditorFileDialog::neverBlock),
    and the dialog holds its own controls still and stays behind it while it is up.

    Return or the first answer says yes; Escape or "Cancel" no; the answer comes one message later,
    once, and never after the question was deleted. Message thread only. */
class KivDialogQuestion : public KivAlertBox
{
public:
    using Answer = std::function<void (bool yes)>;

    /** A question titled `title` saying `text`, answered with `yes` or "Cancel", inside `holder`.
        Not shown yet. */
    KivDialogQuestion (const juce::String& title, const juce::String& text, const juce::String& yes,
                       juce::Component& holder);
    ~KivDialogQuestion() override;

    /** Shows the question in front of everything in the holder, with the keyboard focus. */
    void ask (Answer answer);

    static inline const juce::String cancel { "Cancel" };

protected:
    void answerWith (bool yes);

    juce::Component& holder;

private:
    Answer answer;
    bool answered = false;
    std::shared_ptr<int> alive = std::make_shared<int> (0);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivDialogQuestion)
};
