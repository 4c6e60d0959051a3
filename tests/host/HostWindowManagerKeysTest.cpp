#include "host/KivHostEditorWindow.h"
#include "host/KivHostMenus.h"
#include "host/KivHostFixture.h"
#include "host/KivHostedValues.h"
#include "host/KivShownAlert.h"
#include "host/KivShownChooser.h"
#include "support/KivFramedState.h"
#include "support/KivWindowManager.h"
#include "support/XOtherProgramWindow.h"

#include <X11/keysym.h>

#include <memory>
#include <optional>
#include <vector>

// Letters typed after a click land in the field that was clicked, with a window manager on the
// desktop as a musician has one. It gives the host's window the keyboard on every press, before the
// plug-in reads the press, and the plug-in's window gets it back after the press; JUCE handed the
// keys back to whatever had them before the click then. The module's editor is shown in a host's
// window and driven with real X input, as a user drives it, one step after the other:
// - the KITS search field clicked, letters typed: the list shows only what they match;
// - "Save preset." opened, its name field clicked (a second field after the first), a name typed,
//   Return: the kit is saved under that name, not the one proposed;
// - after the chooser, the SAMPLES tab's search field clicked and typed into: the list follows;
// - the chooser opened again, the host's arrangement given the keyboard, then the first press into
//   the editor's window on the name field: the name typed is the one saved, and the arrangement
//   got none of the keys.
// No letter changes the kit: every parameter keeps its value.
class HostWindowManagerKeysTest : public KivHostFixture
{
protected:
    // One window manager for the suite's process, as the server is one a process.
    static void SetUpTestSuite() { manager = std::make_unique<KivWindowManager> (XvfbTestDisplay::shared()); }
    static void TearDownTestSuite() { manager.reset(); }

    // The fixture's own instance is not needed: each case makes the one it shows.
    void SetUp() override
    {
        ASSERT_TRUE (display.isOpen()) << display.startError();
        ASSERT_TRUE (manager->isRunning()) << manager->startError();
    }

    void expectLettersReachTheClickedField (bool vst2);

    XvfbTestDisplay& display = XvfbTestDisplay::shared();
    static inline std::unique_ptr<KivWindowManager> manager;
};

namespace
{
    // The editor at 1400 x 1002, its content's own pixels. The browser column's tabs, the search
    // field under them (the same on both tabs), and its list of the home folder: its rows 24 high
    // from the first at 168; an empty spot of the list far below them.
    const juce::Point<int> wmKitsTab { 54, 57 };
    const juce::Point<int> wmSamplesTab { 135, 57 };
    const juce::Point<int> wmSearchField { 200, 148 };
    juce::Rectangle<int> wmListRow (int row) { return { 40, 170 + 24 * row, 200, 18 }; }
    const juce::Point<int> wmEmptyList { 160, 600 };
    const juce::Point<int> wmHeaderSpot { 244, 19 };
    // The save chooser's name field, in the middle of the editor.
    const juce::Point<int> wmNameField { 710, 688 };

    // How many rows the browser's list shows, of its first three: a row holds a name or an icon,
    // an empty one only the list's own colour.
    int wmRowsShown (const juce::Image& picture)
    {
        if (! picture.isValid())
            return -1;

        const auto background = picture.getPixelAt (wmEmptyList.x, wmEmptyList.y);
        int rows = 0;

        for (int row = 0; row < 3; ++row)
        {
            const auto area = wmListRow (row);
            auto holdsSomething = false;

            for (int y = area.getY(); y < area.getBottom() && ! holdsSomething; ++y)
                for (int x = area.getX(); x < area.getRight() && ! holdsSomething; ++x)
                    holdsSomething = ! KivShownAlert::nearColour (picture.getPixelAt (x, y), background);

            rows += holdsSomething ? 1 : 0;
        }

        return rows;
    }

    void wmType (KivHostEditorWindow& window, const char* text)
    {
        for (auto* c = text; *c != 0; ++c)
            window.input().tapKey (*c == ' ' ? (unsigned long) XK_space : (unsigned long) *c);
    }

    // A click into a field, then the wait a user makes before typing: until the press has given
    // the plug-in's window the keyboard, which the window manager took for the host's window at the
    // press. JUCE reads that the window has it back (and once moved its focus then) only after
    // the press; keys typed at once would come before that and miss what a user's keys meet.
    void wmClickField (KivHostEditorWindow& window, juce::Point<int> where)
    {
        window.click (where);
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }))
            << "the click did not give the plug-in the keyboard";
    }

    // The tab clicked, its list of the two folders, its search field clicked and "loo" typed: the
    // list shows only the folder that matches.
    void wmSearch (KivHostEditorWindow& window, juce::Point<int> tab)
    {
        window.click (tab);
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return wmRowsShown (window.capture()) == 2; }))
            << "the list does not show the two folders: " << wmRowsShown (window.capture());
        wmClickField (window, wmSearchField);
        wmType (window, "loo");
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return wmRowsShown (window.capture()) == 1; }))
            << "the letters did not reach the search field";
    }

    juce::String wmFilesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            names.add (file.getFileName());

        names.sort (false);
        return names.joinIntoString (", ");
    }

    // Clicks the name field of the chooser that is up, selects what it proposes, types `name` and
    // Return; true once the chooser has saved the kit and gone.
    bool wmSaveAs (KivHostEditorWindow& window, const juce::File& folder, const char* name)
    {
        const auto filesBefore = folder.getNumberOfChildFiles (juce::File::findFiles);
        wmClickField (window, wmNameField);
        window.input().tapKey (XK_a, { XK_Control_L });
        wmType (window, name);
        window.input().tapKey (XK_Return);
        return KivHostEditorWindow::pumpUntil ([&]
        {
            return folder.getNumberOfChildFiles (juce::File::findFiles) > filesBefore
                   && KivShownChooser::find (window.capture()).isEmpty();
        });
    }
}

void HostWindowManagerKeysTest::expectLettersReachTheClickedField (bool vst2)
{
    // The home folder the browser lists holds two folders: the one the chooser saves into, and one
    // that "loo" alone matches.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto kits = home.getChildFile ("kits");
    ASSERT_TRUE (kits.createDirectory());
    ASSERT_TRUE (home.getChildFile ("loops").createDirectory());
    KivHostedValues::writeSettings ({ { "PreviousSampleSavePathKey", kits.getFullPathName() } });

    if (HasFatalFailure())
        return;

    auto instance = vst2 ? createVst2Instance() : createInstance();
    ASSERT_NE (instance, nullptr);
    const auto values = KivHostedValues::parameterValues (*instance);

    // The host's arrangement, beside the editor.
    XOtherProgramWindow arrangement (display.get(), 1700, 1200, 400, 300);
    KivHostEditorWindow window (*instance, display);
    ASSERT_TRUE (window.waitUntilShown());
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return manager->frames (window.hostWindow()); }))
        << "the window manager does not manage the host's window";
    ASSERT_EQ (window.resizeFromHost (1400, 1002).toString(), "0 0 1400 1002");

    {
        SCOPED_TRACE ("the KITS search field");
        wmSearch (window, wmKitsTab);
        window.keepPicture (juce::String ("wm-kits-search-") + (vst2 ? "vst2" : "vst3"));
    }

    {
        SCOPED_TRACE ("\"Save preset.\": its name field clicked after the search field, a name typed, Return");
        ASSERT_TRUE (KivShownChooser::open (window)) << "no save chooser";
        EXPECT_TRUE (wmSaveAs (window, kits, "jazz kit"));
        EXPECT_EQ (wmFilesIn (kits), "jazz kit.kivbeat");
    }

    {
        SCOPED_TRACE ("after the chooser: the SAMPLES tab's search field");

        if (! KivShownChooser::find (window.capture()).isEmpty())
            window.escapeUntil ([&] { return KivShownChooser::find (window.capture()).isEmpty(); }, { 700, 500 });

        wmSearch (window, wmSamplesTab);
        window.keepPicture (juce::String ("wm-samples-search-") + (vst2 ? "vst2" : "vst3"));
    }

    {
        SCOPED_TRACE ("the first press into the editor's window after the host's arrangement took the keyboard");
        ASSERT_TRUE (KivShownChooser::open (window)) << "no save chooser";
        arrangement.takeKeyboardFocus();
        ASSERT_FALSE (window.pluginHasKeyboardFocus());
        EXPECT_TRUE (wmSaveAs (window, kits, "blues"));
        EXPECT_EQ (wmFilesIn (kits), "blues.kivbeat, jazz kit.kivbeat");
        EXPECT_EQ (arrangement.keysReceived(), 0);

        if (! KivShownChooser::find (window.capture()).isEmpty())
            window.escapeUntil ([&] { return KivShownChooser::find (window.capture()).isEmpty(); }, { 700, 500 });
    }

    window.click (wmHeaderSpot);
    KivHostEditorWindow::pumpPending();
    const auto changed = KivHostedValues::changedAndSetBack (*instance, values);
    EXPECT_TRUE (changed.isEmpty()) << "letters changed the kit: " << changed.joinIntoString (", ");
}

TEST_F (HostWindowManagerKeysTest, Vst3LettersTypedAfterAClickReachTheClickedField)
{
    expectLettersReachTheClickedField (false);
}

TEST_F (HostWindowManagerKeysTest, Vst2LettersTypedAfterAClickReachTheClickedField)
{
    expectLettersReachTheClickedField (true);
}

// ---------------------------------------------------------------------------------------------
// The keys belong to the box in front, on the same desktop: Return, Escape or Space typed into the
// module's window answer the alert that is in front, and never one that something covers. Each
// step is a way a box comes in front, or goes behind, as a user meets it:
// - a notice told before the editor opened, shown as it opens: the first key answers it;
// - the kit's "Missing samples" box, "Find samples in directory..." opened over it from the
//   missing-samples panel and cancelled: the box is in front again, and the key answers it;
// - "Save preset." opened over the box and its "New Folder" question asked, a notice of another
//   kind told while another program has the keyboard, its "OK" clicked: the question is in front
//   again, and Escape cancels it, not the box the chooser hides; once the chooser is cancelled
//   too, the box is in front once more and answers the next key.
// One instance and one editor for all of them.
class HostWindowManagerAlertKeysTest : public HostWindowManagerKeysTest
{
protected:
    void expectOnlyTheBoxInFrontHasTheKeys (bool vst2);
};

namespace
{
    // The missing-samples panel, 800 x 400 in the middle of the editor: its top strip, above any
    // alert box, and its "Find samples in directory..." button.
    const juce::Rectangle<int> wmPanelTop { 300, 301, 800, 40 };
    const juce::Point<int> wmFindSamplesButton { 900, 340 };

    // Half the area's pixels changed.
    bool wmAreaDiffers (const juce::Image& before, const juce::Image& now, juce::Rectangle<int> area)
    {
        return KivHostMenus::areaDiffers (before, now, area, 50);
    }

    bool wmMissingSamplesBoxShows (KivHostEditorWindow& window)
    {
        return KivShownAlert::findAlert (window.capture(), KivShownAlert::infoIconColour).has_value();
    }

    bool wmChooserShows (KivHostEditorWindow& window)
    {
        return ! KivShownChooser::find (window.capture()).isEmpty();
    }

    // A box left up by a failed step is closed with its "OK", so that the next step starts clean.
    void wmCloseAlertsLeft (KivHostEditorWindow& window)
    {
        for (const auto colour : { KivShownAlert::warningIconColour, KivShownAlert::infoIconColour })
            while (const auto left = KivShownAlert::findAlert (window.capture(), colour))
            {
                window.click (KivShownAlert::okButtonOf (*left, window.getEditor()->getLocalBounds()));

                if (! KivHostEditorWindow::pumpUntil ([&] { return ! KivShownAlert::findAlert (window.capture(), colour).has_value(); }))
                    return;
            }
    }

    const char* wmKeyName (unsigned long key)
    {
        return key == XK_Return ? "Return" : key == XK_Escape ? "Escape" : "Space";
    }
}

void HostWindowManagerAlertKeysTest::expectOnlyTheBoxInFrontHasTheKeys (bool vst2)
{
    // "Find samples in directory..." opens in an empty folder.
    const auto search = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("search");
    ASSERT_TRUE (search.createDirectory());
    KivHostedValues::writeSettings ({ { "currentsamplespath", search.getFullPathName() } });

    if (HasFatalFailure())
        return;

    auto instance = vst2 ? createVst2Instance() : createInstance();
    ASSERT_NE (instance, nullptr);
    XOtherProgramWindow otherProgram (display.get(), 1700, 1200, 400, 300);

    // Told while no editor is open: the editor shows it as it opens.
    KivShownAlert::restoreRefusedState (*instance, vst2);
    KivHostEditorWindow::pumpPending();
    KivHostEditorWindow window (*instance, display);
    ASSERT_TRUE (window.waitUntilShown());
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return manager->frames (window.hostWindow()); }))
        << "the window manager does not manage the host's window";

    {
        SCOPED_TRACE ("a notice told before the editor opened");
        const auto notice = KivShownAlert::waitForAlert (window);
        ASSERT_TRUE (notice.has_value()) << "the notice did not show";

        // The plug-in's window holds the keyboard, as a host that hands it on gives it. A window
        // manager gives a new window the keyboard only when no user input came after it was
        // asked for (openbox compares the times), which a loaded machine may reorder; JUCE's VST2
        // hosting keeps it in its own window in any case.
        display.focusAsClicked (window.pluginWindow());

        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }))
            << "the plug-in's window did not get the keyboard";

        window.keepPicture (juce::String ("wm-alert-at-open-") + (vst2 ? "vst2" : "vst3"));
        window.input().tapKey (XK_Return);
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! KivShownAlert::findAlert (window.capture()).has_value(); }))
            << "Return did not answer the notice the editor opened with";
        wmCloseAlertsLeft (window);
    }

    ASSERT_EQ (window.resizeFromHost (1400, 1002).toString(), "0 0 1400 1002");
    const auto beforeTheKit = window.capture();
    auto panelShown = false;

    // The kit restored with the editor open and holding the keyboard: its "Missing samples" box
    // and the missing-samples panel come up, and the panel's button opens the chooser over the box.
    const auto coverTheMissingSamplesBox = [&]
    {
        wmClickField (window, wmHeaderSpot);
        KivShownAlert::restoreState (*instance, vst2, KivFramedState::kitMissingASample());
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&]
        {
            panelShown = panelShown || wmAreaDiffers (beforeTheKit, window.capture(), wmPanelTop);
            return panelShown && wmMissingSamplesBoxShows (window);
        })) << "no \"Missing samples\" box over the missing-samples panel";

        window.click (wmFindSamplesButton);
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return wmChooserShows (window) && ! wmMissingSamplesBoxShows (window); }))
            << "the chooser did not come over the box";
    };

    for (const auto key : { XK_Return, XK_Escape, XK_space })
    {
        SCOPED_TRACE (juce::String ("\"Missing samples\" in front again after the chooser was cancelled, ") + wmKeyName (key));
        coverTheMissingSamplesBox();

        if (HasFatalFailure())
            return;

        window.input().tapKey (XK_Escape);
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! wmChooserShows (window) && wmMissingSamplesBoxShows (window); }))
            << "Escape did not cancel the chooser";
        window.input().tapKey (key);
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! wmMissingSamplesBoxShows (window); }))
            << "the key did not answer the box in front again";
        wmCloseAlertsLeft (window);
    }

    {
        SCOPED_TRACE ("a notice told over the New Folder question while another program had the keyboard, its OK clicked");
        wmClickField (window, wmHeaderSpot);
        KivShownAlert::restoreState (*instance, vst2, KivFramedState::kitMissingASample());
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return wmMissingSamplesBoxShows (window); })) << "no \"Missing samples\" box";

        // "Save preset." over the box, its "New Folder" reached with Tab from the name field, Return:
        // its question in front.
        ASSERT_TRUE (KivShownChooser::open (window)) << "no save chooser";
        wmClickField (window, wmNameField);
        window.input().tapKey (XK_Tab);
        window.input().tapKey (XK_Return);
        const auto question = KivShownAlert::waitForAlert (window);
        ASSERT_TRUE (question.has_value()) << "Return on \"New Folder\" asked nothing";

        otherProgram.takeKeyboardFocus();
        ASSERT_FALSE (window.pluginHasKeyboardFocus());
        KivShownAlert::restoreRefusedState (*instance, vst2);
        std::optional<KivShownAlert::ShownAlert> refusal;
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&]
        {
            refusal = KivShownAlert::findAlert (window.capture());
            return refusal.has_value() && ! KivShownAlert::looksTheSame (refusal->strip, question->strip);
        })) << "the notice did not come in front of the question";
        EXPECT_TRUE (otherProgram.hasKeyboardFocus()) << "the notice took the keyboard";

        wmClickField (window, KivShownAlert::okButtonOf (*refusal, window.getEditor()->getLocalBounds()));
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&]
        {
            const auto shown = KivShownAlert::findAlert (window.capture());
            return shown.has_value() && KivShownAlert::looksTheSame (shown->strip, question->strip);
        })) << "the question is not in front again";
        ASSERT_FALSE (wmMissingSamplesBoxShows (window));

        // Escape meant for the question, in front: it goes, the chooser stays, and the box the
        // chooser covers waits unanswered.
        window.input().tapKey (XK_Escape);
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! KivShownAlert::findAlert (window.capture()).has_value(); }))
            << "Escape did not reach the question in front";
        EXPECT_TRUE (wmChooserShows (window));

        window.input().tapKey (XK_Escape);
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! wmChooserShows (window); }))
            << "Escape did not cancel the chooser";
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return wmMissingSamplesBoxShows (window); }))
            << "a key closed the box the chooser covered";
        window.input().tapKey (XK_space);
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! wmMissingSamplesBoxShows (window); }))
            << "Space did not answer the box in front again";
        wmCloseAlertsLeft (window);
    }

    EXPECT_EQ (otherProgram.keysReceived(), 0);
}

TEST_F (HostWindowManagerAlertKeysTest, Vst3TheKeysAnswerOnlyTheBoxInFront)
{
    expectOnlyTheBoxInFrontHasTheKeys (false);
}

TEST_F (HostWindowManagerAlertKeysTest, Vst2TheKeysAnswerOnlyTheBoxInFront)
{
    expectOnlyTheBoxInFrontHasTheKeys (true);
}
