#pragma once

#include "editor/shell/platform/KivDialogQuestion.h"

/*  The name of a new folder, asked by a save dialog's "New Folder" in JUCE's own words ("New
    Folder", "Please enter the name for the folder", "Create Folder" / "Cancel"), with a name field
    under the text that has the keyboard. Return in the field creates, Escape cancels.
    Message thread only. */
class KivNewFolderQuestion : public KivDialogQuestion
{
public:
    explicit KivNewFolderQuestion (juce::Component& holder);

    void resized() override;

    /** The name as a folder can have it: what was typed without the characters a file name may
        not hold; empty when nothing of it is left, or when it would name the folder itself or its
        parent ("." and ".."). */
    juce::String getFolderName() const;

    juce::TextEditor name;

    static inline const juce::String title { "New Folder" };
    static inline const juce::String prompt { "Please enter the name for the folder" };
    static inline const juce::String create { "Create Folder" };
    static inline const juce::String couldNotCreate { "Couldn't create the folder!" };

    static constexpr int fieldHeight = 26;
};
