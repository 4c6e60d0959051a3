#pragma once

// Small helpers of the toolbar, options menu, settings and dialog tests.
#include "editor/shell/KivEditorAlerts.h"
#include "editor/shell/KivFileUtilities.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace KivShellTestSupport
{
    /** A new folder in the test's HOME. */
    inline juce::File makeFolder (const juce::String& name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name + "-" + juce::Uuid().toString());
        folder.createDirectory();
        return folder;
    }

    /** A short WAV file (a constant level) in that folder. */
    inline juce::File writeTone (const juce::File& folder, const juce::String& name)
    {
        std::vector<float> samples (2000, 0.25f);
        const auto file = folder.getChildFile (name);
        writeWavFile (file, 0, (int) samples.size(), samples.data(), samples.data(), 44100.0f);
        return file;
    }

    /** A reported problem shows an alert over the open editor (as it would for the user); left
        up it would cover the middle of the editor for the later steps. The alert's notice is
        announced before the problem's message can be read, so once everything posted so far has
        run, the alert of every problem seen so far is up or waits behind it. Returns how many
        alerts it closed with "OK". */
    inline int closeAlerts (KivEditorTestRig& rig)
    {
        const auto closed = rig.closeAlerts();
        EXPECT_GE (closed, 0) << "the posted messages never ran";
        KivEditorTestRig::deliverPending();
        return closed;
    }
}
