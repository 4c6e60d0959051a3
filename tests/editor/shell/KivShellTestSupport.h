#pragma once

// Small helpers of the toolbar, options menu, settings and dialog tests.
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

    /** A reported problem opens a modal alert (as it would for the user); it would hold back the
        input of every later step and test. The alert is posted to the message queue before the
        problem's message can be read, so once everything posted so far has run, the alert of every
        problem seen so far is up. Returns how many modal components it closed. */
    inline int closeAlerts()
    {
        EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
        auto& modal = *juce::ModalComponentManager::getInstance();
        const auto open = modal.getNumModalComponents();
        modal.cancelAllModalComponents();
        KivEditorTestRig::deliverPending();
        return open;
    }
}
