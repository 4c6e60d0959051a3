#include "editor/shell/platform/KivOverwriteQuestion.h"

#include "model/KivShownPath.h"

KivOverwriteQuestion::KivOverwriteQuestion (const juce::File& existing, juce::Component& holderToUse)
    : KivDialogQuestion (title, textFor (existing), overwrite, holderToUse)
{
}

juce::String KivOverwriteQuestion::textFor (const juce::File& existing)
{
    // JUCE's words; a path of thousands of characters is shortened in the middle, as every
    // message of the editor shows one, so the question itself is seen at once.
    return "There's already a file called: " + KivShownPath::of (existing) + "\n\nAre you sure you want to overwrite it?";
}
