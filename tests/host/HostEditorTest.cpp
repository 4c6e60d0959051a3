#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"
#include "support/ForkCounter.h"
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

    EXPECT_EQ (window.pluginWindowSize().toString(), window.getEditor()->getLocalBounds().toString());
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

// The test display is a desktop's: JUCE learns the theme and the scale from its settings, in the
// host and in each module, where it would otherwise fork the host to ask gsettings. A module's JUCE
// starts afresh with each first instance, so every case here makes its desktop again.
TEST_F (HostEditorTest, EditorsOpenAndCloseWithoutForkingTheHost)
{
    struct Case { const char* format; bool vst3; };

    for (const auto c : { Case { "VST3", true }, Case { "VST2", false } })
    {
        SCOPED_TRACE (c.format);
        plugin.reset();
        const auto forksBefore = ForkCounter::forksSoFar();
        ASSERT_GE (forksBefore, 0);

        {
            auto instance = c.vst3 ? createInstance() : createVst2Instance();
            ASSERT_NE (instance, nullptr);
            KivHostEditorWindow window (*instance, display);
            ASSERT_TRUE (window.waitUntilShown());
        }

        KivHostEditorWindow::pumpPending();
        EXPECT_EQ (ForkCounter::forksSoFar(), forksBefore) << "the host was forked";
    }
}

TEST_F (HostEditorTest, TheDesktopsDarkModeFollowsTheThemeTheTestDisplayPublishes)
{
    auto& settings = display.desktopSettings();
    const juce::ScopeGuard lightAgain { [&] { settings.setThemeName (XSettingsManager::defaultThemeName); } };
    const auto forksBefore = ForkCounter::forksSoFar();
    ASSERT_GE (forksBefore, 0);

    KivHostEditorWindow window (*plugin, display);
    ASSERT_TRUE (window.waitUntilShown());
    EXPECT_FALSE (juce::Desktop::getInstance().isDarkModeActive());

    settings.setThemeName ("Adwaita-dark");
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([] { return juce::Desktop::getInstance().isDarkModeActive(); }));

    settings.setThemeName (XSettingsManager::defaultThemeName);
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([] { return ! juce::Desktop::getInstance().isDarkModeActive(); }));

    EXPECT_EQ (ForkCounter::forksSoFar(), forksBefore) << "the host was forked";
}

// ---------------------------------------------------------------------------------------------
// The editor window's size rules and the settings it keeps, through a host.

namespace
{
    // The content's logical size: 1400 x 1002 with the sample-browser column, 1116 x 1002 without.
    constexpr double aspectWithBrowser = 1400.0 / 1002.0;

    juce::File settingsFile()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile (".config/KivoraSoundworks/KIV-Beat.xml");
    }

    // A setting as the plug-in stored it in its settings file; empty when absent.
    juce::String storedSetting (const juce::String& key)
    {
        if (auto xml = juce::parseXML (settingsFile()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");

        return {};
    }

    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // Whether the region of the picture holds at least the given number of pixels of about that colour.
    int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (std::abs (pixel.getRed() - colour.getRed()) + std::abs (pixel.getGreen() - colour.getGreen())
                        + std::abs (pixel.getBlue() - colour.getBlue()) < 24)
                    ++count;
            }

        return count;
    }
}

TEST_F (HostEditorTest, AFreshHomeOpensAtTheFirstOpenSizeWithTheBrowserAndTheTitleInTheHeader)
{
    ASSERT_TRUE (storedSetting ("scale").isEmpty()) << "no size was ever stored in this home";

    KivHostEditorWindow window (*plugin, display);
    ASSERT_TRUE (window.waitUntilShown());
    EXPECT_EQ (window.getEditor()->getLocalBounds().toString(), "0 0 1120 801");
    EXPECT_EQ (window.pluginWindowSize().toString(), "0 0 1120 801");

    // What the user sees: the header's dark fill, and the light title "KIV-BEAT" drawn at its left
    // (logical box 14, -1, ..., 40 high at scale 0.8), nothing of that colour in the pad grid's room.
    const auto picture = window.capture();
    ASSERT_TRUE (picture.isValid());
    EXPECT_GT (pixelsNear (picture, { 11, 0, 300, 32 }, juce::Colour (0xffd1d1d1)), 100);
    EXPECT_EQ (pixelsNear (picture, { 300, 200, 500, 300 }, juce::Colour (0xffd1d1d1)), 0);
    EXPECT_GT (pixelsNear (picture, { 0, 0, 1120, 32 }, juce::Colour (0xff212121)), 1120 * 10);
}

TEST_F (HostEditorTest, HostResizesKeepTheAspectRatioAndTheLimits)
{
    KivHostEditorWindow window (*plugin, display);
    ASSERT_TRUE (window.waitUntilShown());

    struct Case { int width, height; };

    for (const auto wanted : { Case { 1600, 1000 }, Case { 1300, 1200 }, Case { 3000, 3000 }, Case { 40, 30 },
                               Case { 1120, 801 } })
    {
        SCOPED_TRACE (juce::String (wanted.width) + " x " + juce::String (wanted.height));
        const auto size = window.resizeFromHost (wanted.width, wanted.height);

        EXPECT_NEAR (size.getWidth(), size.getHeight() * aspectWithBrowser, 1.5);
        EXPECT_GE (size.getWidth(), 100);
        EXPECT_GE (size.getHeight(), 100);
        EXPECT_LE (size.getWidth(), 2000);
        EXPECT_LE (size.getHeight(), 2000);
        EXPECT_LE (size.getHeight(), std::max (wanted.height, 100));
        EXPECT_EQ (window.pluginWindowSize().toString(), size.toString()) << "the plug-in's window follows";
    }
}

TEST_F (HostEditorTest, TheSizeAHostGaveSurvivesClosingAndReopening)
{
    {
        KivHostEditorWindow window (*plugin, display);
        ASSERT_TRUE (window.waitUntilShown());
        ASSERT_EQ (window.resizeFromHost (1400, 1002).toString(), "0 0 1400 1002");
    }

    EXPECT_NEAR (storedSetting ("scale").getDoubleValue(), 1.0, 0.001);

    KivHostEditorWindow reopened (*plugin, display);
    ASSERT_TRUE (reopened.waitUntilShown());
    EXPECT_EQ (reopened.getEditor()->getLocalBounds().toString(), "0 0 1400 1002");
}

TEST_F (HostEditorTest, AClickOnTheBrowserToggleHidesTheColumnAndTheHostSeesTheNarrowerWindow)
{
    {
        KivHostEditorWindow window (*plugin, display);
        ASSERT_TRUE (window.waitUntilShown());

        // The toggle sits at 344, 6, 40 x 26 of the logical content, shown at scale 0.8.
        window.click ({ (int) ((344 + 20) * 0.8), (int) ((6 + 13) * 0.8) });
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.getEditor()->getWidth() == 892; }))
            << window.getEditor()->getWidth();
        EXPECT_EQ (window.getEditor()->getHeight(), 801);
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginWindowSize().getWidth() == 892; }));
    }

    EXPECT_EQ (storedSetting ("showbrowser"), "0");

    KivHostEditorWindow reopened (*plugin, display);
    ASSERT_TRUE (reopened.waitUntilShown());
    EXPECT_EQ (reopened.getEditor()->getLocalBounds().toString(), "0 0 892 801");
}

TEST_F (HostEditorTest, TheEKeyTypedIntoTheEditorTogglesThePadEditorAndShiftEDoesNot)
{
    KivHostEditorWindow window (*plugin, display);
    ASSERT_TRUE (window.waitUntilShown());

    // The pad grid's room (logical 352, 40, 1034 x 772 at scale 0.8); the pad editor opens over it.
    const juce::Rectangle<int> grid (282, 32, 827, 617);
    const auto padsOnly = window.capture().getClippedImage (grid).createCopy();
    const auto looksLikePadsOnly = [&]
    {
        const auto now = window.capture();
        return now.isValid() && sameImage (now.getClippedImage (grid), padsOnly);
    };

    // SHIFT+E is not the key; had it toggled, the E after it would close the editor again.
    // A click into the header (between the title and the version text, where no control sits)
    // gives the editor the keyboard, as a user clicks into a plug-in window before typing.
    window.click ({ 195, 15 });
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }));

    window.typeKey (XK_e, { XK_Shift_L });
    window.typeKey (XK_e);
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! looksLikePadsOnly(); })) << "E opens the pad editor";

    window.typeKey (XK_e);
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil (looksLikePadsOnly)) << "E again closes it";
}
