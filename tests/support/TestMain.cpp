// Entry point of every test executable. Each test runs with HOME, XDG_CONFIG_HOME and XDG_MUSIC_DIR
// in a fresh temporary folder, so no test ever reads or writes the real user's settings, and with a
// JUCE message manager, which timers, broadcasters and plug-in hosting need.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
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
}

int main (int argc, char** argv)
{
    // A display that never exists: without one JUCE falls back to ":0", where an editor test's
    // private X server may come and go while other tests run beside it. Editor tests start their
    // own server and point DISPLAY at it.
    setenv ("DISPLAY", ":999999", 1);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerTest());

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
