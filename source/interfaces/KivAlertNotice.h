#pragma once

#include <juce_core/juce_core.h>

/** Something the editor shows the user in an alert: a title and a text, and what kind of notice
    it is. */
struct KivAlertNotice
{
    enum class Kind
    {
        /** A restored kit names sample files that are found nowhere. Only an editor open at that
            moment shows it as an alert: an editor opened later lists the files in its
            missing-samples panel, which says the same. */
        missingSamples,

        /** Refused or damaged input; waits for an editor when none is open. */
        problem
    };

    Kind kind = Kind::problem;
    juce::String title;
    juce::String text;
};
