#include "editor/shell/KivEditorLayout.h"
#include "model/KivConstants.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"
#include "support/XvfbTestDisplay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::File settingsFile() { return KivPropertiesBase::getSettingsFile(); }

    void writeSettings (const juce::String& xmlOrJunk)
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText (xmlOrJunk);
    }

    void writeScale (const juce::String& scaleText)
    {
        writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"scale\" val=\""
                       + scaleText + "\"/>\n</PROPERTIES>\n");
    }

    std::string sizeText (int width, int height) { return std::to_string (width) + " x " + std::to_string (height); }
    std::string sizeOf (const juce::Component& window) { return sizeText (window.getWidth(), window.getHeight()); }

    /** The "scale" written in the settings file on disk (not the copy in memory). */
    juce::String scaleOnDisk()
    {
        juce::PropertiesFile::Options options;
        juce::PropertiesFile onDisk (settingsFile(), options);
        return onDisk.getValue (KivPropertiesBase::scaleKey);
    }
}

TEST (KivEditorWindow, OpensAtTheFirstOpenSizeWithAFreshHomeAndAtItsWidthWithoutTheBrowser)
{
    {
        KivEditorTestRig rig;
        auto& window = rig.openEditor();
        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (window.getX(), window.getY(), 1120, 801));
        EXPECT_TRUE (rig.content().isBrowserShown());
        EXPECT_EQ (rig.content().getBounds(), juce::Rectangle<int> (0, 0, 1400, 1002));
        EXPECT_FLOAT_EQ (rig.content().getTransform().mat00, 801.0f / 1002.0f);
    }

    settingsFile().deleteFile();
    KivPropertiesBase properties;
    properties.setValue (KivConstants::SettingsKey::showBrowser, "0");

    KivEditorTestRig rig;
    auto& window = rig.openEditor();
    EXPECT_EQ (window.getWidth(), 892);
    EXPECT_EQ (window.getHeight(), 801);
    EXPECT_FALSE (rig.content().isBrowserShown());
    EXPECT_EQ (rig.content().getWidth(), 1116);
}

TEST (KivEditorWindow, TheBrowserSwitchChangesTheWidthAndLandsInTheSettingsFile)
{
    KivEditorTestRig rig;
    auto& window = rig.openEditor();
    window.setSize (1400, 1002);

    rig.click (rig.content().topBar->browserToggle);
    EXPECT_EQ (window.getWidth(), 1116);
    EXPECT_EQ (window.getHeight(), 1002);
    EXPECT_EQ (rig.content().getWidth(), 1116);

    juce::PropertiesFile::Options options;
    EXPECT_EQ (juce::PropertiesFile (settingsFile(), options).getValue ("showbrowser", "absent"), "0");

    rig.click (rig.content().topBar->browserToggle);
    EXPECT_EQ (window.getWidth(), 1400);
    EXPECT_EQ (juce::PropertiesFile (settingsFile(), options).getValue ("showbrowser", "absent"), "");
}

TEST (KivEditorWindow, HostResizesKeepTheAspectAndTheLimits)
{
    KivEditorTestRig rig;
    auto& window = rig.openEditor();
    auto* constrainer = window.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    struct Case { juce::Rectangle<int> asked; int expectedWidth, expectedHeight; };
    const Case cases[] = {
        { { 0, 0, 1400, 1002 }, 1400, 1002 },
        { { 0, 0, 3000, 2000 }, 2000, 1431 },  // the width limit wins with the browser shown
        { { 0, 0, 50, 50 }, 140, 100 },        // the minimum height, at the aspect
    };

    for (const auto& c : cases)
    {
        auto bounds = c.asked;
        constrainer->checkBounds (bounds, window.getBounds(), { 0, 0, 10000, 10000 }, false, false, true, true);
        window.setSize (bounds.getWidth(), bounds.getHeight());
        EXPECT_NEAR (window.getWidth(), c.expectedWidth, 1) << c.asked.toString();
        EXPECT_NEAR (window.getHeight(), c.expectedHeight, 1) << c.asked.toString();
        EXPECT_EQ (rig.content().getHeight(), 1002);
        EXPECT_NEAR (rig.content().getTransform().mat00, (float) window.getHeight() / 1002.0f, 1.0e-6f);
    }

    for (const auto& asked : { juce::Rectangle<int> (0, 0, 700, 900), juce::Rectangle<int> (0, 0, 1900, 600) })
    {
        auto bounds = asked;
        constrainer->checkBounds (bounds, window.getBounds(), { 0, 0, 10000, 10000 }, false, false, true, true);
        EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 1400.0 / 1002.0, 0.01) << asked.toString();
    }
}

TEST (KivEditorWindow, AResizeGestureWritesTheSettingsFileOnceItSettlesNotOnEveryStep)
{
    KivEditorTestRig rig;
    auto& window = rig.openEditor();
    window.setSize (1400, 1002);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return std::abs (scaleOnDisk().getDoubleValue() - 1.0) < 1.0e-9; }));
    const auto before = scaleOnDisk();

    for (int height = 700; height <= 900; height += 4)
        window.setSize (height * 1400 / 1002, height);

    EXPECT_EQ (scaleOnDisk(), before) << "a drag must not rewrite the file at every step";
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return scaleOnDisk() != before; }));
    EXPECT_NEAR (scaleOnDisk().getDoubleValue(), 900.0 / 1002.0, 1.0e-6);
}

TEST (KivEditorWindow, TheSizeSurvivesClosingAndReopening)
{
    KivEditorTestRig rig;

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (rig.openEditor().getBounds().getWidth(), 1120) << "opening " << i;
        EXPECT_EQ (rig.window().getHeight(), 801) << "opening " << i;
        rig.closeEditor();
    }

    rig.openEditor().setSize (1400, 1002);
    rig.closeEditor();

    EXPECT_NEAR (scaleOnDisk().getDoubleValue(), 1.0, 1.0e-6) << "closing writes what a gesture left pending";

    auto& window = rig.openEditor();
    EXPECT_EQ (window.getWidth(), 1400);
    EXPECT_EQ (window.getHeight(), 1002);
}

TEST (KivEditorWindow, ABadStoredScaleOpensAtAClampedSize)
{
    struct Case { const char* stored; int width, height; };
    const Case cases[] = {
        { "nan", 1120, 801 },          // not a number: the default
        { "-3", 140, 100 },            // below: 0.1
        { "0.05", 140, 100 },
        { "10", 2000, 1431 },          // above: as large as the window limits allow
        { "1e300", 2000, 1431 },
        { "inf", 2000, 1431 },
        { "big", 140, 100 },           // text reads as 0, clamped to 0.1
        { "1.0", 1400, 1002 },
    };

    for (const auto& c : cases)
    {
        writeScale (c.stored);
        KivEditorTestRig rig;
        auto& window = rig.openEditor();
        EXPECT_EQ (window.getWidth(), c.width) << c.stored;
        EXPECT_EQ (window.getHeight(), c.height) << c.stored;
    }
}

TEST (KivEditorWindow, AMissingOrDamagedSettingsFileOpensAtTheFirstOpenSize)
{
    for (const juce::String damaged : { juce::String ("<PROPERTIES><VALUE name=\"scale\" val=\"2"),
                                        juce::String ("\x01\x02 not xml at all"), juce::String() })
    {
        writeSettings (damaged);
        KivEditorTestRig rig;
        auto& window = rig.openEditor();
        EXPECT_EQ (window.getWidth(), 1120) << damaged;
        EXPECT_EQ (window.getHeight(), 801) << damaged;
    }

    settingsFile().deleteFile();
    {
        KivEditorTestRig rig;
        EXPECT_EQ (rig.openEditor().getWidth(), 1120);
    }

    // The damaged files were reported in message boxes; a modal box left open would swallow the
    // clicks of the tests that follow in this process.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    KivEditorTestRig::deliverPending();
}

// JUCE reports the dismissal to the menu's callback later, after the panels are gone: the result
// is 0, which every menu handler ignores (and handlers hold their panel by SafePointer).
TEST (KivEditorWindow, ClosingWithAMenuOpenClosesTheMenuAndChoosesNothing)
{
    KivEditorTestRig rig;
    rig.openEditor();
    juce::Component::SafePointer<juce::Component> target (&rig.content().topBar->midiMenu);
    std::vector<int> results;

    juce::PopupMenu menu;
    menu.addItem (1, "Clear");
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target.getComponent()), [&] (int result)
    {
        results.push_back (result);
    });
    auto& desktop = juce::Desktop::getInstance();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return desktop.getNumComponents() > windowsBefore; }));

    rig.closeEditor();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return desktop.getNumComponents() == windowsBefore - 1; }));
    KivEditorTestRig::deliverPending();

    EXPECT_EQ (results, std::vector<int> { 0 }) << "dismissed, nothing chosen";
    EXPECT_EQ (target.getComponent(), nullptr);
}

// A host that resizes the window to a height the logical size does not divide (a scale such as
// 777 / 1002) must get the same window back on every later opening, with the browser column shown
// and hidden: the stored scale reads back to the very size it was taken from.
TEST (KivEditorWindow, AHostSizeAtAnUnevenScaleComesBackExactlyOnEveryReopening)
{
    for (const bool browserShown : { true, false })
    {
        KivPropertiesBase properties;
        properties.setValue (KivConstants::SettingsKey::showBrowser, browserShown ? juce::String() : juce::String ("0"));

        // 640: the height alone came back a pixel short; 647: the host rounds the width up.
        for (const int askedHeight : { 640, 647, 777, 1003 })
        {
            KivEditorTestRig rig;
            auto& window = rig.openEditor();
            juce::Rectangle<int> bounds (0, 0, askedHeight * 1400 / 1002, askedHeight);
            window.getConstrainer()->checkBounds (bounds, window.getBounds(), { 0, 0, 10000, 10000 }, false, false, true, true);
            window.setSize (bounds.getWidth(), bounds.getHeight());
            const auto resized = window.getBounds().withZeroOrigin();
            rig.closeEditor();

            for (int reopening = 1; reopening <= 2; ++reopening)
            {
                EXPECT_EQ (rig.openEditor().getBounds().withZeroOrigin(), resized)
                    << "height " << askedHeight << ", reopening " << reopening << (browserShown ? "" : ", no browser");
                rig.closeEditor();
            }
        }
    }
}

// A host may set a size whose width leads (900 x 645: the height alone gives 901) or whose height
// leads (1602 x 1146: the width is a pixel past what the height gives); no single scale gives
// both sides of the first back, so its width is kept beside the scale. Either way the window
// reopens at exactly that size, with the browser column shown and hidden; switching the column
// twice gives the width back.
TEST (KivEditorWindow, TheSizeAHostSetComesBackExactlyWhicheverSideLeads)
{
    struct Case { bool browserShown; int width, height; };
    const Case cases[] = {
        { true, 900, 645 }, { true, 1600, 1146 },   // the width leads
        { true, 1602, 1146 }, { true, 1401, 1002 }, // the height leads
        { true, 1400, 1002 }, { true, 140, 100 },
        { false, 717, 645 }, { false, 719, 645 }, { false, 1115, 1002 },
    };

    for (const auto& c : cases)
    {
        const auto trace = juce::String (c.width) + " x " + juce::String (c.height) + (c.browserShown ? "" : ", no browser");
        settingsFile().deleteFile();
        KivPropertiesBase properties;
        properties.setValue (KivConstants::SettingsKey::showBrowser, c.browserShown ? juce::String() : juce::String ("0"));

        KivEditorTestRig rig;
        rig.openEditor().setSize (c.width, c.height);
        rig.closeEditor();

        for (int reopening = 1; reopening <= 2; ++reopening)
        {
            EXPECT_EQ (sizeOf (rig.openEditor()), sizeText (c.width, c.height))
                << trace << ", reopening " << reopening;
            rig.closeEditor();
        }

        rig.openEditor();
        rig.click (rig.content().topBar->browserToggle);
        rig.click (rig.content().topBar->browserToggle);
        EXPECT_EQ (sizeOf (rig.window()), sizeText (c.width, c.height)) << trace << ", column switched twice";
        rig.closeEditor();
        EXPECT_EQ (sizeOf (rig.openEditor()), sizeText (c.width, c.height)) << trace << ", after the switches";
    }
}

// A host that sets the window's size itself (a VST2 host) may set one off the content's aspect:
// the content fills the side that binds, centred on the other, so all of it shows; the window
// then asks for the largest size at the aspect inside it (which a host may refuse by setting its
// size again: it is not asked twice), and opens at that size again.
TEST (KivEditorWindow, AWindowOffTheAspectShowsAllOfTheContentAndAsksForTheSizeThatFits)
{
    struct Case { bool browserShown; int width, height; int fittedWidth, fittedHeight; };
    const Case cases[] = {
        { true, 1000, 800, 1000, 715 },    // the width binds
        { false, 800, 751, 800, 718 },
        { true, 1600, 800, 1117, 800 },    // the height binds
        { true, 3000, 2000, 2000, 1431 },  // past the limits: the largest the limits allow
    };

    for (const auto& c : cases)
    {
        const auto trace = sizeText (c.width, c.height) + (c.browserShown ? "" : ", no browser");
        settingsFile().deleteFile();
        KivPropertiesBase properties;
        properties.setValue (KivConstants::SettingsKey::showBrowser, c.browserShown ? juce::String() : juce::String ("0"));

        KivEditorTestRig rig;
        auto& window = rig.openEditor();
        const juce::Rectangle<int> asked (c.width, c.height);
        window.setSize (c.width, c.height);

        // Before the message loop runs: the size the host set, all of the content inside it.
        ASSERT_EQ (sizeOf (window), sizeText (c.width, c.height)) << trace;
        const auto shown = rig.content().getBoundsInParent();
        EXPECT_TRUE (asked.contains (shown)) << trace << ": " << shown.toString();
        EXPECT_TRUE (shown.getWidth() >= c.width - 1 || shown.getHeight() >= c.height - 1) << trace << ": " << shown.toString();
        EXPECT_LE (std::abs (shown.getX() - (c.width - shown.getRight())), 1) << trace << ": centred across";
        EXPECT_LE (std::abs (shown.getY() - (c.height - shown.getBottom())), 1) << trace << ": centred down";

        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return window.getWidth() != c.width || window.getHeight() != c.height; }, 5000))
            << trace << ": the fitting size is asked for";
        EXPECT_EQ (sizeOf (window), sizeText (c.fittedWidth, c.fittedHeight)) << trace;
        const auto filled = rig.content().getBoundsInParent();
        EXPECT_TRUE (filled.getX() == 0 && filled.getY() == 0 && std::abs (filled.getWidth() - c.fittedWidth) <= 1
                     && std::abs (filled.getHeight() - c.fittedHeight) <= 1) << trace << ": " << filled.toString();

        // The host sets its size again: kept, not asked for again.
        window.setSize (c.width, c.height);
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_EQ (sizeOf (window), sizeText (c.width, c.height)) << trace << ": asked once";
        EXPECT_TRUE (asked.contains (rig.content().getBoundsInParent())) << trace;
        rig.closeEditor();

        EXPECT_EQ (sizeOf (rig.openEditor()), sizeText (c.fittedWidth, c.fittedHeight)) << trace << ", reopened";
    }
}

// What an older version reads and writes: "scale" alone opens as it always did, and a width kept
// beside a scale that an older version changed since is not applied to the new scale.
TEST (KivEditorWindow, AWidthKeptBesideAnotherScaleIsIgnored)
{
    struct Case { const char* scale; const char* widthScale; int width, height; };
    const Case cases[] = {
        { "1.0", nullptr, 1400, 1002 },
        { "1.0", "0.5", 1400, 1002 },                       // left by another scale
        { "0.643712574850299", "0.642857142857143", 900, 645 },
        { "0.643712574850299", "nan", 901, 645 },
    };

    for (const auto& c : cases)
    {
        writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"scale\" val=\""
                       + juce::String (c.scale) + "\"/>\n"
                       + (c.widthScale != nullptr ? "  <VALUE name=\"widthscale\" val=\"" + juce::String (c.widthScale) + "\"/>\n"
                                                  : juce::String())
                       + "</PROPERTIES>\n");
        KivEditorTestRig rig;
        EXPECT_EQ (sizeOf (rig.openEditor()), sizeText (c.width, c.height))
            << c.scale << " / " << (c.widthScale != nullptr ? c.widthScale : "none");
    }
}

// A size below the limits that a host gives in passing (1 x 1: JUCE answers a host's embedding
// notice with the X window's size at that moment; a zero width from a host's layout) is drawn, but
// neither stored nor answered with a request, and a request still pending for the size the host
// set before it (off the aspect: the size that fits is asked for once the message loop runs) is
// dropped. The host's next size is taken and stored as any other.
TEST (KivEditorWindow, ASizeBelowTheLimitsIsDrawnButNeitherStoredNorAnswered)
{
    struct Case { int width, height; int widthBefore, heightBefore; };
    const Case cases[] = {
        { 1, 1, 1400, 1002 }, { 0, 751, 1400, 1002 }, { 1050, 0, 1400, 1002 },
        { 99, 751, 1400, 1002 }, { 1400, 99, 1400, 1002 },
        { 1, 1, 1000, 800 },
    };

    for (const auto& c : cases)
    {
        const auto trace = sizeText (c.width, c.height) + " after " + sizeText (c.widthBefore, c.heightBefore);
        settingsFile().deleteFile();
        KivEditorTestRig rig;
        auto& settings = rig.core->getProperties().getUserSettings();
        auto& window = rig.openEditor();
        window.setSize (c.widthBefore, c.heightBefore);
        const auto storedBefore = settings.getValue (KivPropertiesBase::scaleKey);
        ASSERT_TRUE (storedBefore.isNotEmpty()) << trace;

        window.setSize (c.width, c.height);

        // Drawn: the content keeps a transform that can be inverted, and paints at this size.
        const auto transform = rig.content().getTransform();
        EXPECT_TRUE (std::isfinite (transform.mat00) && transform.mat00 > 0.0f && transform.getDeterminant() > 0.0f)
            << trace << ": " << transform.mat00;
        juce::Image picture (juce::Image::ARGB, std::max (1, c.width), std::max (1, c.height), true);
        juce::Graphics g (picture);
        window.paintEntireComponent (g, true);

        // No size asked for (the X server gives a side of no pixels back as one), nothing stored.
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_EQ (sizeOf (window), sizeText (std::max (1, c.width), std::max (1, c.height))) << trace;
        EXPECT_EQ (settings.getValue (KivPropertiesBase::scaleKey), storedBefore) << trace;

        window.setSize (1050, 751);
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_EQ (sizeOf (window), sizeText (1050, 751)) << trace << ": the host's size";
        rig.closeEditor();
        EXPECT_NEAR (scaleOnDisk().getDoubleValue(), 0.75, 1.0e-9) << trace;
    }
}

namespace
{
    // The component JUCE's VST2 wrapper holds the editor in: the editor fills it, and it goes on
    // the desktop inside the host's window hidden, to be shown just after.
    class Vst2WrapperLikeHolder : public juce::Component
    {
    public:
        explicit Vst2WrapperLikeHolder (juce::Component& editorToHold)
        {
            addAndMakeVisible (editorToHold);
            setSize (editorToHold.getWidth(), editorToHold.getHeight());
        }

        ~Vst2WrapperLikeHolder() override { removeAllChildren(); }

        void resized() override
        {
            if (auto* editor = getChildComponent (0))
                editor->setBounds (getLocalBounds());
        }
    };
}

// A VST2 host sizes the plug-in's X window itself, and one that restores its stored size does so
// at once after opening the editor, before the plug-in's message loop has turned. The host is then
// busy for a moment (restoring a session), so that the loop's first turn finds the window's first
// paint and the host's size both waiting, and it runs the timers (the paint) before it reads the X
// events, as a plug-in's loop does: its message queue is opened before its X connection, and
// JUCE's loop serves the lower descriptor first. The window must keep the host's size, and the
// editor take it and store it. The editor goes on the desktop as JUCE's VST2 wrapper puts it there.
// In that turn the X connection was found to have data before the timers ran, so its events are
// handled even when a paint has read them off the connection first; run outside a turn here, the
// timers leave nothing to wake the loop, and an event of no use stands in for that.
TEST (KivEditorWindow, AHostSizeSetOnTheXWindowBeforeTheFirstLoopTurnIsKept)
{
    auto& display = XvfbTestDisplay::shared();
    writeScale ("1.0");
    KivEditorTestRig rig;

    // JUCE's windowing and timers already at work in the process, as in a host that has shown a
    // window before (the first window of a process finds no timer running yet).
    rig.openEditor();
    rig.closeEditor();

    const auto hostWindow = display.createParentWindow (1400, 1002);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (rig.core->createEditor());
        ASSERT_EQ (sizeOf (*editor), sizeText (1400, 1002));
        Vst2WrapperLikeHolder holder (*editor);
        holder.setVisible (false);
        holder.addToDesktop (0, (void*) hostWindow);
        holder.setVisible (true);
        const auto window = (::Window) holder.getPeer()->getNativeHandle();

        display.resizeWindow (hostWindow, 1050, 751);
        display.resizeWindow (window, 1050, 751);
        juce::Thread::sleep (100); // the host busy: not a wait, nothing runs meanwhile
        juce::Timer::callPendingTimersSynchronously();
        display.wakeClientOf (window);

        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return sizeOf (*editor) == sizeText (1050, 751); }, 5000))
            << sizeOf (*editor);
        EXPECT_EQ (display.boundsOf (window).withZeroOrigin(), juce::Rectangle<int> (1050, 751)) << "the X window keeps the host's size";
        EXPECT_NEAR (rig.core->getProperties().getUserSettings().getDoubleValue (KivPropertiesBase::scaleKey), 0.75, 1.0e-9);
        holder.removeFromDesktop();
    }

    display.destroyWindow (hostWindow);
}
