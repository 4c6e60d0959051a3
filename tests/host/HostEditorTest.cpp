#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"
#include "support/ProcessResources.h"

#include <X11/keysym.h>

// The editor of the loaded modules, shown in a host's window on the test X server and driven with
// real X input, as a user drives it in a host.
class HostEditorTest : public KivHostFixture
{
protected:
    void SetUp() override
    {
        // Before the first plug-in instance: the module's JUCE connects to DISPLAY when it needs it.
        ASSERT_TRUE (display.isOpen()) << display.startError();
        KivHostFixture::SetUp();
    }

    // Opens and closes the editor of a plug-in as often as asked, each time waiting until it is
    // on screen and drawn, and checks that every cycle after the first leaves the X server and the
    // process as they were.
    void openAndCloseRepeatedly (juce::AudioPluginInstance& instance, int times)
    {
        {
            KivHostEditorWindow first (instance, display);
            ASSERT_TRUE (first.waitUntilShown());
        }

        KivHostEditorWindow::pumpPending();
        const auto windowsBefore = display.countAllWindows();
        const auto resourcesBefore = ProcessResources::now();

        for (int i = 0; i < times; ++i)
        {
            KivHostEditorWindow window (instance, display);
            ASSERT_NE (window.getEditor(), nullptr) << "cycle " << i;
            ASSERT_TRUE (window.waitUntilShown()) << "cycle " << i;
        }

        // A timer of a closed editor would fire in here, on a deleted component (the sanitizer
        // run reports that); the editors' timers run at most every 250 ms.
        const auto quietUntil = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (600);
        KivHostEditorWindow::pumpUntil ([&] { return juce::Time::getCurrentTime() > quietUntil; });

        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return display.countAllWindows() <= windowsBefore; }))
            << display.countAllWindows() << " X windows, " << windowsBefore << " before";
        const auto resourcesAfter = ProcessResources::now();
        EXPECT_LE (resourcesAfter.threads, resourcesBefore.threads);
        EXPECT_LE (resourcesAfter.fileDescriptors, resourcesBefore.fileDescriptors);
    }

    XvfbTestDisplay& display = XvfbTestDisplay::shared();
};

TEST_F (HostEditorTest, Vst3EditorShowsInTheHostsWindowAtItsOwnSize)
{
    KivHostEditorWindow window (*plugin, display);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (window.waitUntilShown());

    EXPECT_EQ (window.pluginWindowSize(), window.getEditor()->getLocalBounds());
    EXPECT_GT (window.getEditor()->getWidth(), 100);
    EXPECT_GT (window.getEditor()->getHeight(), 100);
}

TEST_F (HostEditorTest, AClickGivesTheEditorTheKeyboardSoKeysReachThePlugIn)
{
    KivHostEditorWindow window (*plugin, display);
    ASSERT_TRUE (window.waitUntilShown());
    ASSERT_FALSE (window.pluginHasKeyboardFocus());

    window.click ({ window.getEditor()->getWidth() / 2, window.getEditor()->getHeight() - 20 });
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }));
}

TEST_F (HostEditorTest, Vst3EditorOpensAndClosesTwentyTimesLeavingNothingBehind)
{
    openAndCloseRepeatedly (*plugin, 20);
}

TEST_F (HostEditorTest, Vst2EditorOpensAndClosesTwentyTimesLeavingNothingBehind)
{
    auto vst2 = createVst2Instance();
    ASSERT_NE (vst2, nullptr);
    openAndCloseRepeatedly (*vst2, 20);
}
