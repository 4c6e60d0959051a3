#include "editor/shell/platform/KivDialogQuestion.h"

#include "editor/shell/platform/KivInEditorFileDialog.h"

KivDialogQuestion::KivDialogQuestion (const juce::String& title, const juce::String& text, const juce::String& yes,
                                      juce::Component& holderToUse)
    : holder (holderToUse)
{
    setAnswers (yes, cancel);
    setNotice ({ KivAlertNotice::Kind::problem, title, text }, holder.getLocalBounds());
    onOk = [this] { answerWith (true); };
    onCancel = [this] { answerWith (false); };

    // The dialog beneath blocks the editor but not this.
    KivInEditorFileDialog::neverBlock (*this);
}

KivDialogQuestion::~KivDialogQuestion()
{
    alive.reset();
}

void KivDialogQuestion::ask (Answer answerToCall)
{
    answer = std::move (answerToCall);

    // Among the holder's children kept on top (the file dialog, the alert box) and in front of
    // them; an alert that comes later comes over it in its turn.
    holder.addAndMakeVisible (*this);
    setAlwaysOnTop (true);
    toFront (false);
    grabKeyboardFocus();
}

// One message later: the owner deletes the question when it hears the answer, which must not
// happen inside the click or key that gave it.
void KivDialogQuestion::answerWith (bool yes)
{
    if (answered)
        return;

    answered = true;
    std::weak_ptr<int> stillAlive = alive;
    auto call = answer;

    juce::MessageManager::callAsync ([stillAlive, call, yes]
    {
        if (! stillAlive.expired() && call)
            call (yes);
    });
}
