#include "editor/shell/platform/KivOverwriteQuestion.h"

#include "editor/shell/platform/KivInEditorFileDialog.h"
#include "model/KivShownPath.h"

KivOverwriteQuestion::KivOverwriteQuestion (const juce::File& existing, juce::Component& holderToUse)
    : holder (holderToUse)
{
    setAnswers (overwrite, cancel);
    setNotice ({ KivAlertNotice::Kind::problem, title, textFor (existing) }, holder.getLocalBounds());
    onOk = [this] { answerWith (true); };
    onCancel = [this] { answerWith (false); };

    // The dialog beneath blocks the editor but not this.
    KivInEditorFileDialog::neverBlock (*this);
}

KivOverwriteQuestion::~KivOverwriteQuestion()
{
    alive.reset();
}

juce::String KivOverwriteQuestion::textFor (const juce::File& existing)
{
    // JUCE's words; a path of thousands of characters is shortened in the middle, as every
    // message of the editor shows one, so the question itself is seen at once.
    return "There's already a file called: " + KivShownPath::of (existing) + "\n\nAre you sure you want to overwrite it?";
}

void KivOverwriteQuestion::ask (Answer answerToCall)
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
void KivOverwriteQuestion::answerWith (bool yes)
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
