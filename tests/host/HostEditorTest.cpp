#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"
#include "host/KivShownChooser.h"
#include "support/ForkCounter.h"
#include "support/ProcessResources.h"

#include <X11/keysym.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------------------------------------
// A VST2 host resizes the plug-in's window directly, to any size it likes: the format has no step
// in which the plug-in could adjust the size first (a VST3 host asks before it resizes).

namespace
{
    struct HostSize { bool browserShown; int width, height; };

    juce::String describeSize (const HostSize& size)
    {
        return juce::String (size.width) + " x " + juce::String (size.height) + (size.browserShown ? "" : ", no browser");
    }

    // The editor's background, and the black JUCE's VST2 wrapper fills its window with where the
    // editor does not cover it (the editor took a smaller size than the window the host keeps).
    bool isBackground (juce::Colour pixel)
    {
        const auto near = [&] (juce::Colour colour)
        {
            return std::abs (pixel.getRed() - colour.getRed()) + std::abs (pixel.getGreen() - colour.getGreen())
                       + std::abs (pixel.getBlue() - colour.getBlue()) < 24;
        };

        return near (juce::Colour (0xff212121)) || near (juce::Colours::black);
    }

    // How far right and how far down the editor drew anything but its background, in a picture
    // of its window. To the right of the pad grid's and the master volume's right end, 14 logical
    // pixels in from the content's right edge, and below the labels under the bottom panel's
    // knobs, 16 logical pixels up from the content's bottom, there is only background when all of
    // the content shows. The resize grip in the editor's bottom-right corner is left out: the
    // right end is read from the upper four fifths of the picture, the bottom end from its middle
    // third (the title strip runs down the content's whole left edge without the browser).
    juce::Point<int> drawnEnd (const juce::Image& picture)
    {
        const auto width = picture.getWidth();
        const auto height = picture.getHeight();
        juce::Point<int> end;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                if (isBackground (picture.getPixelAt (x, y)))
                    continue;

                if (y < height * 4 / 5)
                    end.x = std::max (end.x, x + 1);

                if (x >= width / 3 && x < width * 2 / 3)
                    end.y = std::max (end.y, y + 1);
            }

        return end;
    }

    // Whether all of the content (logical width x 1002) shows in a picture of the editor's window:
    // what it drew ends where the content's right and bottom ends come at the largest scale that
    // fits the window, inside the window, short of its edges by the content's margins. Empty when
    // it does; else what the picture shows instead.
    juce::String whatIsCutOff (const juce::Image& picture, bool browserShown)
    {
        if (! picture.isValid())
            return "no picture";

        const auto logicalWidth = browserShown ? 1400.0 : 1116.0;
        const auto scale = std::min (picture.getWidth() / logicalWidth, picture.getHeight() / 1002.0);
        const auto end = drawnEnd (picture);
        const auto fits = [] (int drawn, double contentEnd, int windowEnd, double margin)
        {
            return drawn >= contentEnd - 3 && drawn <= windowEnd - margin * 0.75;
        };

        if (fits (end.x, (logicalWidth - 14) * scale, picture.getWidth(), 14 * scale)
            && fits (end.y, 986 * scale, picture.getHeight(), 16 * scale))
            return {};

        return "in a window of " + juce::String (picture.getWidth()) + " x " + juce::String (picture.getHeight())
               + " the drawing ends at " + juce::String (end.x) + ", " + juce::String (end.y) + "; all of the content ends at "
               + juce::String (juce::roundToInt ((logicalWidth - 14) * scale)) + ", " + juce::String (juce::roundToInt (986 * scale));
    }

    // Waits until the window shows all of the content (a picture taken right after a resize may
    // still hold what was drawn at the size before); the failure says what it shows instead.
    void expectAllOfTheContentShows (KivHostEditorWindow& window, bool browserShown, const juce::String& when)
    {
        KivHostEditorWindow::pumpUntil ([&] { return whatIsCutOff (window.capture(), browserShown).isEmpty(); });
        EXPECT_EQ (whatIsCutOff (window.capture(), browserShown), juce::String()) << when;
    }

    // Hides the browser column with a click on its switch (logical 344, 6, 40 x 26).
    void hideTheBrowser (KivHostEditorWindow& window)
    {
        const auto scale = window.getEditor()->getHeight() / 1002.0;
        const auto narrower = (int) (1116 * scale);
        window.click ({ (int) ((344 + 20) * scale), (int) ((6 + 13) * scale) });
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return std::abs (window.getEditor()->getWidth() - narrower) <= 1; }))
            << window.getEditor()->getWidth();
    }
}

// A host that sets a size off the content's aspect ratio, the width binding (the first two, as a
// VST2 host's user drags its window's frame) or the height: the editor asks the host for the
// largest size at the aspect inside it, the host follows, and all of the content shows; opened
// again, the window comes back at that size. The VST3 gets there by the host's asking first.
TEST_F (HostEditorTest, AHostSizeOffTheAspectShowsAllOfTheContentAndReopensAtASizeItFits)
{
    const HostSize cases[] = { { true, 1000, 800 }, { false, 800, 751 }, { true, 1600, 800 } };

    for (const auto& asked : cases)
    {
        for (const bool vst2Format : { true, false })
        {
            const auto trace = (vst2Format ? "VST2, " : "VST3, ") + describeSize (asked);
            SCOPED_TRACE (trace.toStdString());
            settingsFile().deleteFile();
            auto instance = vst2Format ? createVst2Instance() : createInstance();
            ASSERT_NE (instance, nullptr);
            juce::Rectangle<int> settled;

            {
                KivHostEditorWindow window (*instance, display);
                ASSERT_TRUE (window.waitUntilShown());

                if (! asked.browserShown)
                    hideTheBrowser (window);

                window.resizeFromHost (asked.width, asked.height);
                const auto atTheAspect = [&]
                {
                    const auto size = window.getEditor()->getLocalBounds();
                    const auto aspect = (asked.browserShown ? 1400.0 : 1116.0) / 1002.0;
                    return std::abs (size.getWidth() - size.getHeight() * aspect) < 1.5 && window.pluginWindowSize() == size;
                };
                EXPECT_TRUE (KivHostEditorWindow::pumpUntil (atTheAspect))
                    << window.getEditor()->getLocalBounds().toString();

                settled = window.getEditor()->getLocalBounds();
                EXPECT_LE (settled.getWidth(), asked.width);
                EXPECT_LE (settled.getHeight(), asked.height);
                EXPECT_TRUE (settled.getWidth() >= asked.width - 1 || settled.getHeight() >= asked.height - 1)
                    << settled.toString() << ": the side that binds keeps the host's size";
                EXPECT_EQ (window.pluginWindowSize(), settled);

                expectAllOfTheContentShows (window, asked.browserShown, "resized");
            }

            KivHostEditorWindow reopened (*instance, display);
            ASSERT_TRUE (reopened.waitUntilShown());
            EXPECT_EQ (reopened.getEditor()->getLocalBounds(), settled) << "reopened";
            expectAllOfTheContentShows (reopened, asked.browserShown, "reopened");
        }
    }
}

// A host that keeps its window at the size it set, off the aspect, whatever the plug-in asks:
// the editor asks once and is not asked back (JUCE's wrapper keeps the editor at the size it
// asked for, inside the host's window); all of its content shows, and opened again it comes at
// the largest size at the aspect that fits inside that window.
TEST_F (HostEditorTest, AVst2HostThatKeepsItsSizeOffTheAspectStillShowsAllOfTheContent)
{
    for (const auto& asked : { HostSize { true, 1000, 800 }, HostSize { true, 1600, 800 } })
    {
        SCOPED_TRACE (describeSize (asked).toStdString());
        settingsFile().deleteFile();
        auto vst2 = createVst2Instance();
        ASSERT_NE (vst2, nullptr);
        const juce::Rectangle<int> held (asked.width, asked.height);

        {
            KivHostEditorWindow window (*vst2, display);
            ASSERT_TRUE (window.waitUntilShown());
            const auto resizesBefore = window.editorResizes();
            window.holdSizeFromHost (asked.width, asked.height);

            // The plug-in asks for the fitting size; the host sets its own size back.
            EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.editorResizes() >= resizesBefore + 3; }));

            // Asked once only: a window that keeps its size is not asked again.
            const auto quietUntil = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (600);
            KivHostEditorWindow::pumpUntil ([&] { return juce::Time::getCurrentTime() > quietUntil; });
            EXPECT_EQ (window.editorResizes(), resizesBefore + 3);
            EXPECT_EQ (window.getEditor()->getLocalBounds(), held);
            EXPECT_EQ (window.pluginWindowSize(), held);

            expectAllOfTheContentShows (window, asked.browserShown, "kept by the host");
        }

        KivHostEditorWindow reopened (*vst2, display);
        ASSERT_TRUE (reopened.waitUntilShown());
        const auto size = reopened.getEditor()->getLocalBounds();
        EXPECT_NEAR (size.getWidth(), size.getHeight() * aspectWithBrowser, 1.5) << size.toString();
        EXPECT_TRUE (held.contains (size)) << size.toString();
        expectAllOfTheContentShows (reopened, asked.browserShown, "reopened");
    }
}

// In a window too small for the chooser's 600 x 500 unscaled (560 x 401, the content at 0.4), the
// chooser is scaled with the content: all of it, its buttons included, lies inside the window,
// and a click on its "Cancel" closes it.
TEST_F (HostEditorTest, TheSaveChooserInASmallWindowLiesInsideItAndItsCancelWorks)
{
    for (const bool vst2Format : { false, true })
    {
        SCOPED_TRACE (vst2Format ? "VST2" : "VST3");
        auto instance = vst2Format ? createVst2Instance() : createInstance();
        ASSERT_NE (instance, nullptr);
        KivHostEditorWindow window (*instance, display);
        ASSERT_TRUE (window.waitUntilShown());
        ASSERT_EQ (window.resizeFromHost (560, 401).toString(), "0 0 560 401");
        expectAllOfTheContentShows (window, true, "at 560 x 401");

        ASSERT_TRUE (KivShownChooser::open (window));
        const auto scale = KivShownChooser::scaleOf (window);
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return KivShownChooser::isShownAtTheContentsScale (window.capture(), scale); }))
            << "shown at " << KivShownChooser::find (window.capture()).toString() << " at scale " << scale;
        const auto shown = KivShownChooser::find (window.capture());
        EXPECT_TRUE (window.getEditor()->getLocalBounds().contains (shown)) << shown.toString();
        window.keepPicture (juce::String ("chooser-560x401-") + (vst2Format ? "vst2" : "vst3"));

        EXPECT_TRUE (KivShownChooser::cancel (window)) << "Cancel is where the user sees it";
    }
}

// ---------------------------------------------------------------------------------------------
// Sizes a host gives the moment it embeds the editor.

namespace
{
    // Runs the host's loop for a while, with nothing asserted on the way: the plug-in handles
    // what it was sent (a VST2 plug-in's loop turns on the host's idle calls, every 20 ms or so),
    // a request it makes in answer reaches the host, and a scale it stores is written to the
    // settings file (at most every 500 ms).
    void letThePlugInSettle()
    {
        const auto until = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (800);
        KivHostEditorWindow::pumpUntil ([&] { return juce::Time::getCurrentTime() > until; });
    }

    // The plug-in window as the user sees it: the part inside the host's window.
    juce::Image whatTheUserSees (KivHostEditorWindow& window, XvfbTestDisplay& display)
    {
        return display.capture (window.pluginWindow(), window.getEditor()->getLocalBounds());
    }

    // Waits until the plug-in's window has the host's size and shows all of the content in it.
    void expectThePlugInWindowFollowsTheHost (KivHostEditorWindow& window, XvfbTestDisplay& display, const juce::String& when)
    {
        const auto followed = [&]
        {
            return window.pluginWindowSize() == window.getEditor()->getLocalBounds()
                   && whatIsCutOff (whatTheUserSees (window, display), true).isEmpty();
        };

        KivHostEditorWindow::pumpUntil (followed);
        EXPECT_EQ (window.pluginWindowSize().toString(), window.getEditor()->getLocalBounds().toString())
            << when << ": the plug-in's window inside the host's";
        EXPECT_EQ (whatIsCutOff (whatTheUserSees (window, display), true), juce::String()) << when;
    }

    // The host's message thread busy elsewhere (restoring a session), its loop not running: what
    // the plug-in's loop has to do piles up for its next turn. Not a wait for anything: the test
    // reproduces a host's timing here, and checks nothing until the loop runs again.
    void hostBusyForAMoment()
    {
        juce::Thread::sleep (100);
    }

    void writeStoredScale (const juce::String& scale)
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"scale\" val=\""
                                        + scale + "\"/>\n</PROPERTIES>\n");
    }
}

// JUCE 7 answers a host's embedding notice by giving the editor the size its X window has at that
// moment, 1 x 1 in Ardour. That size is drawn but neither stored (every later editor would open
// tiny) nor answered with a request for the smallest size (which a host grants); the host's own
// size, which comes next, is taken, stored and given back on reopening.
TEST_F (HostEditorTest, ASizePassedAtEmbeddingIsNeitherStoredNorAnsweredAndTheHostsSizeIsKept)
{
    // The fixture's instance would keep the VST3 module's settings in memory across the cases.
    plugin.reset();

    for (const bool vst2Format : { false, true })
    {
        SCOPED_TRACE (vst2Format ? "VST2" : "VST3");
        settingsFile().deleteFile();
        auto instance = vst2Format ? createVst2Instance() : createInstance();
        ASSERT_NE (instance, nullptr);
        juce::Rectangle<int> kept;

        {
            KivHostEditorWindow window (*instance, display);
            ASSERT_TRUE (window.waitUntilShown());
            const auto opened = window.getEditor()->getLocalBounds();
            ASSERT_EQ (opened.toString(), "0 0 1120 801");

            window.passSizeAtEmbedding (1, 1);
            letThePlugInSettle();

            EXPECT_EQ (storedSetting ("scale"), juce::String()) << "the size given in passing is not stored";
            // Not asked for the smallest size (140 x 100): the host's window keeps its size, or, in
            // the VST2, takes the size it gave (JUCE's wrapper passes every size of the editor on).
            const auto afterPassing = window.getEditor()->getLocalBounds();
            EXPECT_TRUE (afterPassing == opened || afterPassing == juce::Rectangle<int> (1, 1)) << afterPassing.toString();

            window.resizeFromHost (1050, 751);
            kept = window.getEditor()->getLocalBounds();
            EXPECT_NEAR (kept.getWidth(), 1050, 1) << kept.toString();
            EXPECT_EQ (kept.getHeight(), 751);
            expectThePlugInWindowFollowsTheHost (window, display, "the host's size after the passing one");
        }

        EXPECT_NEAR (storedSetting ("scale").getDoubleValue(), 751.0 / 1002.0, 0.001);

        KivHostEditorWindow reopened (*instance, display);
        ASSERT_TRUE (reopened.waitUntilShown());
        EXPECT_EQ (reopened.getEditor()->getLocalBounds(), kept) << "reopened";
        expectThePlugInWindowFollowsTheHost (reopened, display, "reopened");
    }
}

// A host that restores its stored window size at once after opening the editor, before the
// plug-in's message loop has turned: a VST2 host sets the plug-in's X window itself, and the
// plug-in's window must follow it, show all of the content (the right pad column, the bottom
// panel, the gear and the master volume inside the window) and open at that size again. The host
// is then busy for a moment, as a host loading a session is, so that the plug-in's first turn
// finds both its own first paint and the host's resize waiting. What JUCE's VST2 window left to
// do after the open (it sets the plug-in's window to its own size once more, later) has run
// before the resize, as in a host that leaves nothing of the kind.
TEST_F (HostEditorTest, AHostResizeBeforeThePlugInsFirstMessageLoopTurnIsKept)
{
    plugin.reset();

    for (const bool vst2Format : { true, false })
    {
        SCOPED_TRACE (vst2Format ? "VST2" : "VST3");
        writeStoredScale ("1.0");
        auto instance = vst2Format ? createVst2Instance() : createInstance();
        ASSERT_NE (instance, nullptr);
        juce::Rectangle<int> kept;

        {
            KivHostEditorWindow window (*instance, display);
            ASSERT_NE (window.getEditor(), nullptr);
            ASSERT_EQ (window.getEditor()->getLocalBounds().toString(), "0 0 1400 1002");
            KivHostEditorWindow::runPostedMessages();

            window.getEditor()->setSize (1050, 751);
            hostBusyForAMoment();

            kept = window.getEditor()->getLocalBounds();
            EXPECT_NEAR (kept.getWidth(), 1050, 1) << kept.toString();
            EXPECT_EQ (kept.getHeight(), 751);
            expectThePlugInWindowFollowsTheHost (window, display, "resized before the first turn");
            EXPECT_EQ (window.getEditor()->getLocalBounds(), kept) << "the host's size";
        }

        EXPECT_NEAR (storedSetting ("scale").getDoubleValue(), 751.0 / 1002.0, 0.001);

        KivHostEditorWindow reopened (*instance, display);
        ASSERT_TRUE (reopened.waitUntilShown());
        EXPECT_EQ (reopened.getEditor()->getLocalBounds(), kept) << "reopened";
        expectThePlugInWindowFollowsTheHost (reopened, display, "reopened");
    }
}

// ---------------------------------------------------------------------------------------------
// "Make chromatic" opened as the user opens it: a right-click on a pad, then a click on the item of
// the menu that comes up. The menu's window holds the keyboard while it is up; once the dialog is
// up the keyboard is the dialog's, and Escape or Return alone answers it.

namespace
{
    // The pad menu's colours (JUCE's popup menu in the editor's look): its text, and an item's
    // background while the pointer is over it.
    const juce::Colour menuTextColour { 0xffaaaaaa };
    const juce::Colour menuHighlightColour { 0xff565656 };

    // The editor at scale 1 (1400 x 1002, the browser column shown): a pad of the grid, and the
    // dialog centred over the grid (logical 352, 40, 1034 x 772): two thirds of its width, 40 less
    // than its height. Its title is drawn 20, 10 in, above its grid of pads, which starts 60 down;
    // "CANCEL" is 80 x 26, 90 left of its middle and 36 up from its bottom.
    const juce::Point<int> aPad { 700, 400 };
    const juce::Rectangle<int> chromaticDialog { 524, 60, 689, 732 };
    const juce::Colour dialogFill { 0xff212121 };
    const juce::Colour dialogTitleColour { 0xffbbbbbb };

    bool chromaticDialogShown (const juce::Image& picture)
    {
        const auto title = chromaticDialog.getPosition() + juce::Point<int> (20, 10);
        const juce::Rectangle<int> belowTitle (title.x, title.y + 42, chromaticDialog.getWidth() - 40, 6);

        return picture.isValid() && pixelsNear (picture, { title.x, title.y, 380, 40 }, dialogTitleColour) > 500
               && pixelsNear (picture, belowTitle, dialogFill) == belowTitle.getWidth() * belowTitle.getHeight();
    }

    juce::Point<int> chromaticCancelButton()
    {
        return { chromaticDialog.getCentreX() - 50, chromaticDialog.getBottom() - 23 };
    }

    // The rows of the menu's lines of text, top to bottom, in a picture of its window: runs of rows
    // with pixels of the text's colour in the left half (the colour swatches above them hold none).
    // A gap of a few rows (the dot of an "i") is inside a line; the gap between two items is wider.
    std::vector<juce::Range<int>> menuTextLines (const juce::Image& menu)
    {
        std::vector<juce::Range<int>> lines;

        for (int y = 0; y < menu.getHeight(); ++y)
        {
            if (pixelsNear (menu, { 0, y, menu.getWidth() / 2, 1 }, menuTextColour) == 0)
                continue;

            if (! lines.empty() && y - lines.back().getEnd() <= 3)
                lines.back().setEnd (y + 1);
            else
                lines.push_back ({ y, y + 1 });
        }

        return lines;
    }

    // Right-clicks a pad; the pad menu's window once it is up and drawn (the text of its first
    // items shows), else 0.
    ::Window openPadMenu (KivHostEditorWindow& window, XvfbTestDisplay& display)
    {
        const auto before = display.topLevelWindows();
        window.input().click (window.pluginWindow(), aPad.x, aPad.y, 3);
        ::Window menu = 0;

        KivHostEditorWindow::pumpUntil ([&]
        {
            for (const auto candidate : display.topLevelWindows())
                if (std::find (before.begin(), before.end(), candidate) == before.end() && display.isViewable (candidate)
                    && menuTextLines (display.capture (candidate)).size() >= 2)
                    menu = candidate;

            return menu != 0;
        });

        return menu;
    }

    // "Make chromatic...", the menu's second line of text (the first is "Color...", under the
    // swatches): the pointer goes over it, and once the menu shows it highlighted, a click.
    bool chooseMakeChromatic (KivHostEditorWindow& window, XvfbTestDisplay& display, ::Window menu)
    {
        const auto lines = menuTextLines (display.capture (menu));

        if (lines.size() < 2)
            return false;

        const juce::Point<int> item { display.boundsOf (menu).getWidth() / 4, lines[1].getStart() + lines[1].getLength() / 2 };
        window.input().moveTo (menu, item.x, item.y);

        const auto highlighted = KivHostEditorWindow::pumpUntil ([&]
        {
            const auto picture = display.capture (menu);
            return pixelsNear (picture, { 0, item.y, picture.getWidth(), 1 }, menuHighlightColour) > picture.getWidth() / 4;
        });

        if (! highlighted)
            return false;

        // JUCE's menu takes no click in its first 250 ms (the release of the right-click that
        // opened it must not choose an item): a click that comes too soon leaves the menu up, and
        // the user clicks again.
        return window.clickUntilGone (menu, item);
    }
}

// Escape closes it and changes nothing; Return applies it (the dialog has the keys as it comes
// up), which the host reads in the pads' pitch parameters.
TEST_F (HostEditorTest, MakeChromaticChosenInAPadsMenuAnswersEscapeOrReturnAlone)
{
    for (const bool vst2Format : { false, true })
    {
        SCOPED_TRACE (vst2Format ? "VST2" : "VST3");
        auto vst2 = vst2Format ? createVst2Instance() : nullptr;
        auto* shownInstance = vst2Format ? vst2.get() : plugin.get();
        ASSERT_NE (shownInstance, nullptr);
        KivHostEditorWindow window (*shownInstance, display);
        ASSERT_TRUE (window.waitUntilShown());
        ASSERT_EQ (window.resizeFromHost (1400, 1002).toString(), "0 0 1400 1002");
        const auto dialogShown = [&] { return chromaticDialogShown (window.capture()); };
        ASSERT_FALSE (dialogShown());

        const auto parameters = [&]
        {
            std::vector<float> values;

            for (auto* parameter : shownInstance->getParameters())
                values.push_back (parameter->getValue());

            return values;
        };

        const unsigned long keys[] { XK_Escape, XK_Escape, XK_Escape, XK_Return };
        int answeredByTheKey = 0;

        for (size_t i = 0; i < std::size (keys); ++i)
        {
            const auto key = keys[i];
            SCOPED_TRACE ("try " + std::to_string (i + 1) + (key == XK_Return ? ", Return" : ", Escape"));
            const auto menu = openPadMenu (window, display);
            ASSERT_NE (menu, 0u) << "no pad menu";
            ASSERT_TRUE (chooseMakeChromatic (window, display, menu)) << "no \"Make chromatic...\" in the menu";
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil (dialogShown)) << "the dialog did not open";
            EXPECT_TRUE (window.pluginHasKeyboardFocus());
            const auto before = parameters();

            // Typed where the pointer is, over the dialog, as a user who just chose the item does.
            window.input().tapKey (key);

            if (KivHostEditorWindow::pumpUntil ([&] { return ! dialogShown(); }))
            {
                ++answeredByTheKey;

                if (key == XK_Return)
                    EXPECT_NE (parameters(), before) << "Return did not apply it";
                else
                    EXPECT_EQ (parameters(), before) << "Escape changed the kit";

                continue;
            }

            window.click (chromaticCancelButton());
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! dialogShown(); })) << "CANCEL closes it";
        }

        EXPECT_EQ (answeredByTheKey, (int) std::size (keys)) << "the key alone answered the dialog " << answeredByTheKey << " of " << std::size (keys) << " times";
    }
}
