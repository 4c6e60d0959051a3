#pragma once

#include "editor/shell/platform/KivChildProgram.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "editor/shell/platform/KivSystemDialogProgram.h"

/*  The desktop's own file dialog (zenity or kdialog) for one request, shown beside the editor and
    answered once, on the message thread.

    It is a program of its own (KivChildProgram): a timer reads it without blocking, and keeps its
    window a transient of the host's window that holds the editor. It answers with the chosen file,
    or with nothing when the user cancelled. A program that fails without answering (it cannot open
    the display, say) answers nothing but calls `failed` instead, so that the editor's own dialog
    can be shown. Destroyed while it is up, it ends and reaps the program and answers nothing. */
class KivSystemFileDialog : private juce::Timer
{
public:
    using Answer = IKivFileChooser::Answer;

    /** The desktop's program for `request`, when the machine has one and it can ask that. */
    static std::optional<KivSystemDialogProgram> programFor (const KivFileChooserRequest& request);

    KivSystemFileDialog (KivSystemDialogProgram program, const KivFileChooserRequest& request, Answer answer,
                         std::function<void()> failed);
    ~KivSystemFileDialog() override;

    /** Starts the program; false when it could not be started. */
    bool start();

    /** The running program (tests). */
    const KivChildProgram& running() const noexcept { return child; }

private:
    void timerCallback() override;

    KivSystemDialogProgram program;
    KivFileChooserRequest request;
    Answer answer;
    std::function<void()> failed;
    juce::Component::SafePointer<juce::Component> parent;
    unsigned long parentWindow = 0;
    KivChildProgram child;
};
