#pragma once

#include "editor/shell/platform/KivDialogQuestion.h"

/*  The question a save dialog asks before it lets a save replace a file, in JUCE's own words
    ("File already exists", "Overwrite" / "Cancel"), about the file the save will really write.
    Message thread only. */
class KivOverwriteQuestion : public KivDialogQuestion
{
public:
    /** Asks about `existing`, inside `holder`. Not shown yet. */
    KivOverwriteQuestion (const juce::File& existing, juce::Component& holder);

    static inline const juce::String title { "File already exists" };
    static inline const juce::String overwrite { "Overwrite" };

    /** "There's already a file called: <path>", a blank line, "Are you sure you want to overwrite it?" */
    static juce::String textFor (const juce::File& existing);
};
