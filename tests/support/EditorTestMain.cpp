// Entry point of the in-process editor tests: one private X server for the whole process, started
// before JUCE first asks for the desktop (JUCE keeps its first display connection for the life of
// the process), then the same fresh HOME per test as every other test.
#include "support/FreshHomePerTest.h"
#include "support/KivWithoutSystemDialogs.h"
#include "support/XvfbTestDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    // The desktop's file dialog programs are hidden: a test that means the editor's own chooser
    // gets it on every machine.
    KivWithoutSystemDialogs::hideFromPath();
    ::testing::InitGoogleTest (&argc, argv);

    // Listing the tests (CTest's discovery) opens no window and needs no server.
    if (::testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    auto& server = XvfbTestDisplay::shared();

    if (! server.isOpen())
    {
        std::fprintf (stderr, "editor tests need Xvfb: %s\n", server.startError().toRawUTF8());
        return 1;
    }

    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerTest());

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
