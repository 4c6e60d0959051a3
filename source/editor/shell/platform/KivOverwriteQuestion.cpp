#include "editor/shell/platform/KivOverwriteQuestion.h"

#include "editor/shell/platform/KivInEditorFileDialog.h"
#include "model/KivShownPath.h"

KivOverwriteQuestion::KivOverwriteQuestion (const juce::File& existing, juce::Component& holderToUse)
    : holder (holderToUse)
{
    setAnswers (overwrite, cancel);
    setNotice ({ KivAlertNotice::Kind::problem, title, textFor (existing) }, holder.getLocalBounds());
    onOk = [this] { exitModalState (1); };
    onCancel = [this] { exitModalState (0); };
}

KivOverwriteQuestion::~KivOverwriteQuestion()
{
    alive.reset();
    exitModalState (0);
}

juce::String KivOverwriteQuestion::textFor (const juce::File& existing)
{
    // JUCE's words; a path of thousands of characters is shortened in the middle, as every
    // message of the editor shows one, so the question itself is seen at once.
    return "There's already a file called: " + KivShownPath::of (existing) + "\n\nAre you sure you want to overwrite it?";
}

void KivOverwriteQuestion::ask (Answer answer)
{
    // Among the holder's children kept on top (the file dialog, the alert box) and in front of
    // them; an alert that comes later comes over it in its turn.
    holder.addAndMakeVisible (*this);
    setAlwaysOnTop (true);
    toFront (false);

    std::weak_ptr<int> stillAlive = alive;
    enterModalState (true, juce::ModalCallbackFunction::create ([stillAlive, answer] (int result)
    {
        if (! stillAlive.expired())
            answer (result != 0);
    }), false);
}

bool KivOverwriteQuestion::canModalEventBeSentToComponent (const juce::Component* target)
{
    return KivInEditorFileDialog::isNeverBlocked (target);
}
