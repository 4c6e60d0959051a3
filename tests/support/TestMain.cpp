// Entry point of every test executable but the editor tests'. Each test runs with HOME,
// XDG_CONFIG_HOME and XDG_MUSIC_DIR in a fresh temporary folder (FreshHomePerTest) and with a JUCE
// message manager, which timers, broadcasters and plug-in hosting need.
#include "support/FreshHomePerTest.h"
#include "support/KivWithoutSystemDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    // A display that never exists: without one JUCE falls back to ":0", where an editor test's
    // private X server may come and go while other tests run beside it. Editor tests start their
    // own server and point DISPLAY at it.
    setenv ("DISPLAY", ":999999", 1);

    // The desktop's file dialog programs are hidden: a test that means the editor's own chooser
    // gets it on every machine.
    KivWithoutSystemDialogs::hideFromPath();

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerTest());

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
