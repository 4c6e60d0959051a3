#pragma once

// Small helpers of the toolbar, options menu, settings and dialog tests.
#include "editor/shell/KivFileUtilities.h"
#include "support/KivEditorTestRig.h"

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
        input of every later step and test. */
    inline void closeAlerts()
    {
        KivEditorTestRig::waitUntil ([] { return false; }, 50);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        KivEditorTestRig::deliverPending();
    }
}
