#pragma once

// Gives each test a fresh temporary HOME, XDG_CONFIG_HOME and XDG_MUSIC_DIR, so no test ever
// reads or writes the real user's settings; removed when the test ends.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

class FreshHomePerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart (const ::testing::TestInfo&) override
    {
        // CTest runs many test processes at once: a unique name keeps their homes apart.
        home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("kivbeat-test-home-" + juce::Uuid().toString());
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_MUSIC_DIR", home.getChildFile ("Music").getFullPathName().toRawUTF8(), 1);
    }

    void OnTestEnd (const ::testing::TestInfo&) override
    {
        home.deleteRecursively();
    }

private:
    juce::File home;
};
