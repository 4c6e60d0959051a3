#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"
#include "host/KivHostedValues.h"
#include "host/KivShownAlert.h"
#include "host/KivShownChooser.h"
#include "support/KivWindowManager.h"
#include "support/XOtherProgramWindow.h"

#include <X11/keysym.h>

#include <memory>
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
