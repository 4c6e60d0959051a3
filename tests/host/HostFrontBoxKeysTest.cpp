#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"
#include "host/KivHostMenus.h"
#include "host/KivHostedValues.h"
#include "host/KivShownAlert.h"
#include "host/KivShownChooser.h"
#include "support/KivWindowManager.h"

#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Every box that comes in front of the editor's panels (the file dialogs, "Make chromatic", the
// colour selector over a pad, the one over the sample browser, an alert), opened every way a user or
// a host opens it (a pad's menu and its swatches, a favourite folder's menu, the preset menu, the
// toolbar's button, a host call), takes the keyboard as it comes up and keeps it: shift-Tabs and
// Tabs, digits, Return and Escape typed from the X server into the module's window, as a host shows
// it, reach the box and nothing behind it. The pad panel beneath lies where a key that
// escaped would land first: shift-Tab from the editor's own focus opens the value of the pad's
// PITCH, PAN or VOLUME for typing, and the digits and Return would set it.
class HostFrontBoxKeysTest : public KivHostFixture
{
protected:
    // One instance a module, made by the test itself: the fixture's own is not needed.
    void SetUp() override
    {
        ASSERT_TRUE (display.isOpen()) << display.startError();
    }

    // An instance of the module (VST2 or VST3) with its editor in a host's window at 1400 x 1002,
    // the size the positions below are for. The window goes first.
    struct Shown
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<KivHostEditorWindow> window;
    };

    // The settings are written first, for the instance to read. No window, the failure told, when
    // the editor does not show so.
    Shown showAtFullSize (bool vst2, const std::map<juce::String, juce::String>& settings);

    void expectNothingBehindTheBoxesTakesKeys (bool vst2);
    void expectReturnOnNewFolderOnlyAsksForTheName (bool vst2);

    XvfbTestDisplay& display = XvfbTestDisplay::shared();
};

namespace
{
    enum class FrontBox { savePad, openPad, makeChromatic, colourSelector, favouriteColour, savePreset, chooseDirectory, overwriteQuestion, alert };
    enum class Route { padMenuClicked, padMenuKeys, swatchRightClicked, favouriteMenuClicked, favouriteMenuKeys, presetMenuClicked,
                       presetMenuKeys, toolbarButton, returnKey, hostCall };

    struct Opening
    {
        FrontBox box;
        Route route;
        const char* what;
    };

    using namespace KivHostMenus;

    // The editor at 1400 x 1002, its content's own pixels. An empty spot of the header; the preset
    // bar's name (the bar ends at 822, its right arrow 26 wide); pad 1 is KivHostMenus::padOne.
    const juce::Point<int> headerSpot { 244, 19 };
    const juce::Point<int> presetName { 700, 19 };
    // The browser column's SAMPLES tab, and the one favourite folder it shows, its first button.
    const juce::Point<int> samplesTab { 135, 57 };
    const juce::Point<int> favouriteButton { 26, 89 };
    // The name field of a file dialog, which lies in the middle of the editor, and the start of
    // its text.
    const juce::Point<int> nameField { 710, 688 };
    const juce::Rectangle<int> nameFieldText { 444, 681, 200, 14 };

    // "Set Default Preset" in the preset menu, counted from its end: "Reload Samples" and "Copy
    // Samples to Directory..." come after it ("Copy Samples to Preset Directory" is disabled while
    // the kit has no file).
    constexpr int setDefaultFromTheEnd = 2;

    // "Make chromatic" lies over the grid; the colour selector over pad 1 (inside its outline);
    // the file dialogs and the alert in the middle.
    const juce::Rectangle<int> chromaticArea { 525, 60, 689, 732 };
    const juce::Rectangle<int> padOneInside { 370, 640, 220, 150 };
    // The favourites' colour selector lies over the browser's file list, under its search box.
    const juce::Rectangle<int> favouriteColourInside { 30, 180, 290, 290 };

    // The percentage of the area's pixels of a strong colour: the colour selector's field and hue
    // strip, where a pad shows greys alone (lighter under the pointer).
    int percentColourful (const juce::Image& picture, juce::Rectangle<int> area)
    {
        int colourful = 0, looked = 0;

        for (int y = area.getY(); y < area.getBottom(); y += 4)
            for (int x = area.getX(); x < area.getRight(); x += 4, ++looked)
            {
                const auto p = picture.getPixelAt (x, y);
                const auto spread = std::max ({ p.getRed(), p.getGreen(), p.getBlue() }) - std::min ({ p.getRed(), p.getGreen(), p.getBlue() });
                colourful += spread > 100 ? 1 : 0;
            }

        return colourful * 100 / std::max (1, looked);
    }

    // Whether the box shows in the picture; `before` is the editor before it opened.
    bool boxShows (FrontBox box, const juce::Image& before, const juce::Image& now)
    {
        switch (box)
        {
            case FrontBox::makeChromatic: return areaDiffers (before, now, chromaticArea, 50);
            case FrontBox::colourSelector: return now.isValid() && percentColourful (now, padOneInside) >= 15;
            case FrontBox::favouriteColour: return now.isValid() && percentColourful (now, favouriteColourInside) >= 15;
            case FrontBox::alert:
            case FrontBox::overwriteQuestion: return KivShownAlert::findAlert (now).has_value();
            case FrontBox::savePad:
            case FrontBox::openPad:
            case FrontBox::savePreset:
            case FrontBox::chooseDirectory:
                return ! KivShownChooser::find (now).isEmpty();
        }

        return false;
    }

    // Gone: its area shows what lay beneath it again (a file dialog's colour shows nowhere).
    bool boxGone (FrontBox box, const juce::Image& before, const juce::Image& now)
    {
        if (box == FrontBox::makeChromatic)
            return now.isValid() && ! areaDiffers (before, now, chromaticArea, 10);

        if (box == FrontBox::colourSelector)
            return now.isValid() && percentColourful (now, padOneInside) == 0;

        if (box == FrontBox::favouriteColour)
            return now.isValid() && percentColourful (now, favouriteColourInside) == 0;

        // The question goes with its answer, and the chooser beneath it with its own.
        if (box == FrontBox::overwriteQuestion)
            return now.isValid() && ! KivShownAlert::findAlert (now).has_value() && KivShownChooser::find (now).isEmpty();

        return now.isValid() && ! boxShows (box, before, now);
    }

    // What "Make chromatic" applied from pad 1, untuned, changes: the pitch of pads 2 to 25, a
    // semitone a pad.
    juce::StringArray chromaticAnswer()
    {
        juce::StringArray changes;

        for (int semitones = 1; semitones <= 24; ++semitones)
            changes.add ("Pitch " + juce::String (semitones + 1).paddedLeft ('0', 2) + " = "
                         + juce::String (semitones) + ".00");

        return changes;
    }

    // The pad menu's first swatch pressed with the right button, which opens the colour selector
    // on it over the pad and closes the menu, however long the menu was up and the button held.
    // A menu left up would take the keys typed next (Escape closing it), meant for the selector.
    bool rightClickTheFirstSwatch (KivHostEditorWindow& window, XvfbTestDisplay& display)
    {
        const auto menu = openMenu (window, display, padOne, 3);

        if (menu == 0)
        {
            ADD_FAILURE() << "no pad menu";
            return false;
        }

        window.input().click (menu, 20, 22, 3);

        const auto gone = KivHostEditorWindow::pumpUntil ([&] { return menuGone (window, menu); });
        EXPECT_TRUE (gone) << "the menu stayed up over the colour selector its swatch opened";
        return gone;
    }

    // The band of rows of the menu's picture that differ from `unlit`: the lit item.
    juce::Rectangle<int> litBand (const juce::Image& unlit, const juce::Image& now)
    {
        int top = -1, bottom = -1;

        for (int y = 0; y < std::min (unlit.getHeight(), now.getHeight()); ++y)
            for (int x = 0; x < std::min (unlit.getWidth(), now.getWidth()); x += 2)
                if (! KivShownAlert::nearColour (unlit.getPixelAt (x, y), now.getPixelAt (x, y)))
                {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }

        return top < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (0, top, unlit.getWidth(), bottom - top + 1);
    }

    // An item of the preset menu, counted from its end (Up from no item lights the last one,
    // "Copy Samples to Directory...", and steps over the disabled ones), lit with the keys and then
    // clicked where it is lit, or chosen with Return.
    bool choosePresetMenuItem (KivHostEditorWindow& window, XvfbTestDisplay& display, int fromTheEnd, bool click)
    {
        const auto menu = openMenu (window, display, presetName, 1, true);

        if (menu == 0)
        {
            ADD_FAILURE() << "no preset menu";
            return false;
        }

        const auto unlit = display.capture (menu);
        auto shown = unlit;

        // One step at a time: each moves the light.
        for (int step = 0; step <= fromTheEnd; ++step)
        {
            window.input().tapKey (XK_Up);

            if (! KivHostEditorWindow::pumpUntil ([&] { return ! litBand (shown, display.capture (menu)).isEmpty(); }))
            {
                ADD_FAILURE() << "Up lit no other item of the preset menu";
                return false;
            }

            shown = display.capture (menu);
        }

        if (! click)
        {
            window.input().tapKey (XK_Return);
            return KivHostEditorWindow::pumpUntil ([&] { return menuGone (window, menu); });
        }

        const auto lit = litBand (unlit, shown);

        return window.clickUntilGone (menu, lit.getCentre());
    }

    // "Change Color...", the first item of a favourite folder's menu, on the SAMPLES tab. The menu
    // opens at the pointer, and the item under it lights as the pointer settles: the pointer is
    // moved onto the upper item, and once that is the lit one (the lighter of the two) it is
    // clicked, or chosen with Return (the window system's focus then never leaves the editor's).
    bool chooseChangeColor (KivHostEditorWindow& window, XvfbTestDisplay& display, bool click)
    {
        window.click (samplesTab);
        // Not waited for by its left edge: this menu opens under the pointer, whose item lights
        // there at once, so that edge never shows one colour. It is drawn once no edge is black,
        // and the light checked below moves only on a drawn menu.
        const auto menu = openMenu (window, display, favouriteButton, 3);

        if (menu == 0)
        {
            ADD_FAILURE() << "no menu of the favourite";
            return false;
        }

        const auto size = display.capture (menu).getBounds();
        const juce::Point<int> upper { size.getWidth() / 2, size.getHeight() / 4 }, lower { size.getWidth() / 2, size.getHeight() * 3 / 4 };
        const auto upperLit = [&]
        {
            const auto picture = display.capture (menu);
            return picture.isValid() && picture.getPixelAt (6, upper.y).getBrightness() > picture.getPixelAt (6, lower.y).getBrightness() + 0.05f;
        };

        window.input().moveTo (menu, upper.x, upper.y);

        if (! KivHostEditorWindow::pumpUntil (upperLit))
        {
            ADD_FAILURE() << "\"Change Color...\" is not lit";
            return false;
        }

        if (! click)
        {
            window.input().tapKey (XK_Return);
            return KivHostEditorWindow::pumpUntil ([&] { return menuGone (window, menu); });
        }

        return window.clickUntilGone (menu, upper);
    }
}

HostFrontBoxKeysTest::Shown HostFrontBoxKeysTest::showAtFullSize (bool vst2, const std::map<juce::String, juce::String>& settings)
{
    KivHostedValues::writeSettings (settings);

    if (HasFatalFailure())
        return {};

    Shown shown { vst2 ? createVst2Instance() : createInstance(), nullptr };

    if (shown.instance == nullptr)
    {
        ADD_FAILURE() << "no instance";
        return shown;
    }

    shown.window = std::make_unique<KivHostEditorWindow> (*shown.instance, display);

    if (! shown.window->waitUntilShown())
        ADD_FAILURE() << "the editor did not show";
    else if (const auto size = shown.window->resizeFromHost (1400, 1002).toString(); size != "0 0 1400 1002")
        ADD_FAILURE() << "the editor is at " << size;
    else
        return shown;

    shown.window.reset();
    return shown;
}

void HostFrontBoxKeysTest::expectNothingBehindTheBoxesTakesKeys (bool vst2)
{
    // Each chooser opens in a folder of its own, empty: Return in a file list opens nothing.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto kits = home.getChildFile ("kits"), pads = home.getChildFile ("pads"), documents = home.getChildFile ("Documents");

    for (const auto& folder : { kits, pads, documents })
        ASSERT_TRUE (folder.createDirectory());

    // "Set Default Preset" writes default.kivbeat into the presets folder, where a folder of that
    // name stands: it fails and tells so in an alert.
    const auto presets = home.getChildFile ("presets");
    ASSERT_TRUE (presets.getChildFile ("default.kivbeat").createDirectory());

    // One favourite folder of the SAMPLES tab, grey, empty: no colour of it and no row of a file
    // list shows where its colour selector lies.
    const auto favourite = home.getChildFile ("Drums");
    ASSERT_TRUE (favourite.createDirectory());
    const auto favourites = home.getChildFile (".config/KivoraSoundworks/KIV-Beat/samples_favorites.txt");
    ASSERT_TRUE (favourites.getParentDirectory().createDirectory());
    ASSERT_TRUE (favourites.replaceWithText (juce::String ((juce::uint64) 0xff606060u) + ";" + favourite.getFullPathName()));

    const auto shown = showAtFullSize (vst2, { { "PreviousSampleSavePathKey", kits.getFullPathName() },
                                               { "currentpadpath", pads.getFullPathName() },
                                               { "specialPresetsDirectory", presets.getFullPathName() } });
    ASSERT_NE (shown.window, nullptr);
    const auto& instance = shown.instance;
    auto& window = *shown.window;

    const Opening openings[] {
        { FrontBox::savePad,         Route::padMenuClicked, "\"Save Pad\" clicked in the pad's menu" },
        { FrontBox::openPad,         Route::padMenuClicked, "\"Open Pad\" (\"Load Pad\") clicked in the pad's menu" },
        { FrontBox::makeChromatic,   Route::padMenuClicked, "\"Make chromatic\" clicked in the pad's menu" },
        { FrontBox::colourSelector,  Route::padMenuClicked, "\"Color...\" clicked in the pad's menu" },
        { FrontBox::savePad,         Route::padMenuKeys,    "\"Save Pad\" chosen with the keys in the pad's menu" },
        { FrontBox::colourSelector,  Route::padMenuKeys,    "\"Color...\" chosen with the keys in the pad's menu" },
        { FrontBox::colourSelector,  Route::swatchRightClicked, "a swatch of the pad's menu pressed with the right button" },
        { FrontBox::favouriteColour, Route::favouriteMenuClicked, "\"Change Color...\" clicked in a favourite folder's menu" },
        { FrontBox::favouriteColour, Route::favouriteMenuKeys, "\"Change Color...\" chosen with Return in a favourite folder's menu" },
        { FrontBox::chooseDirectory, Route::presetMenuClicked, "\"Please choose directory\" clicked in the preset menu" },
        { FrontBox::chooseDirectory, Route::presetMenuKeys, "\"Please choose directory\" chosen with the keys in the preset menu" },
        { FrontBox::alert,           Route::presetMenuClicked, "an alert from \"Set Default Preset\" clicked in the preset menu" },
        { FrontBox::savePreset,      Route::toolbarButton,  "\"Save preset.\" from the toolbar's button" },
        { FrontBox::overwriteQuestion, Route::returnKey,    "the question before \"Save preset.\" replaces a kit, from Return in its name field" },
        { FrontBox::alert,           Route::hostCall,       "an alert from a state the host restores" },
    };

    // Enough shift-Tabs to pass the pad's PITCH, PAN and VOLUME; Tabs back and past where they
    // started.
    struct Keys { int shiftTabs, tabs; };
    const Keys runs[] { { 1, 0 }, { 3, 5 } };

    for (const auto& opening : openings)
    {
        for (const auto& keys : runs)
        {
            SCOPED_TRACE (juce::String (vst2 ? "VST2: " : "VST3: ") + opening.what + ", " + juce::String (keys.shiftTabs)
                          + " shift-Tabs, " + juce::String (keys.tabs) + " Tabs, 12, Return, Escape");

            // The editor has the keyboard, its own focus wherever a click on the header left it.
            window.click (headerSpot);
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }));

            const auto before = window.capture();
            const auto values = KivHostedValues::parameterValues (*instance);
            auto opened = false;

            switch (opening.route)
            {
                case Route::padMenuClicked:
                case Route::padMenuKeys:
                    opened = choosePadMenuItem (window, display, opening.box == FrontBox::savePad ? savePadItem
                                                                 : opening.box == FrontBox::openPad ? loadPadItem
                                                                 : opening.box == FrontBox::colourSelector ? colourItem
                                                                                                    : makeChromaticItem,
                                                opening.route == Route::padMenuKeys);
                    break;
                case Route::swatchRightClicked: opened = rightClickTheFirstSwatch (window, display); break;
                case Route::favouriteMenuClicked:
                case Route::favouriteMenuKeys:
                    opened = chooseChangeColor (window, display, opening.route == Route::favouriteMenuClicked);
                    break;
                case Route::presetMenuClicked:
                case Route::presetMenuKeys:
                    opened = choosePresetMenuItem (window, display, opening.box == FrontBox::alert ? setDefaultFromTheEnd : 0,
                                                   opening.route == Route::presetMenuClicked);
                    break;
                case Route::toolbarButton: opened = KivShownChooser::open (window); break;
                case Route::returnKey:
                    // The user's "jazz.kivbeat" typed without its extension.
                    EXPECT_TRUE (kits.getChildFile ("jazz.kivbeat").replaceWithText ("the user's own kit"));
                    opened = KivShownChooser::open (window);
                    window.click (nameField);

                    // Typed once the click gave the plug-in's window the keyboard, as a user
                    // types: a window manager takes it for the host's window at the press.
                    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }));
                    window.input().tapKey (XK_a, { XK_Control_L });

                    for (const auto key : { XK_j, XK_a, XK_z, XK_z, XK_Return })
                        window.input().tapKey (key);

                    break;
                case Route::hostCall:      KivShownAlert::restoreRefusedState (*instance, vst2); opened = true; break;
            }

            ASSERT_TRUE (opened);
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return boxShows (opening.box, before, window.capture()); }))
                << "the box did not show";

            if (&keys == runs)
                window.keepPicture (juce::String ("front-box-") + (vst2 ? "vst2-" : "vst3-")
                                    + juce::String ((int) (&opening - openings)));

            for (int i = 0; i < keys.shiftTabs; ++i)
                window.input().tapKey (XK_Tab, { XK_Shift_L });

            for (int i = 0; i < keys.tabs; ++i)
                window.input().tapKey (XK_Tab);

            for (const auto key : { XK_1, XK_2, XK_Return, XK_Escape })
                window.input().tapKey (key);

            const auto gone = KivHostEditorWindow::pumpUntil ([&] { return boxGone (opening.box, before, window.capture()); });
            EXPECT_TRUE (gone) << "Return and Escape neither answered nor cancelled the box";
            KivHostEditorWindow::pumpPending();

            // "Make chromatic" answered by Return (APPLY, or the dialog itself, had the keys) tunes
            // the 24 pads after pad 1 a semitone apart: that is the box's own answer, not a key that
            // reached the panel behind it.
            const auto changed = KivHostedValues::changedAndSetBack (*instance, values);
            EXPECT_TRUE (changed.isEmpty() || (opening.box == FrontBox::makeChromatic && changed == chromaticAnswer()))
                << "keys typed into the box changed what lies behind it: " << changed.joinIntoString (", ");

            // What a save answered wrote goes, so that the next save is asked about no file.
            for (const auto& folder : { kits, pads, documents })
                for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
                    child.deleteRecursively();

            // A box left up would take the next run's keys: Escape once more where it lies, which
            // ends an edit it let through, then cancels it. An alert left up is closed below.
            if (! gone && opening.box != FrontBox::alert)
                window.escapeUntil ([&] { return boxGone (opening.box, before, window.capture()); }, { 700, 500 });

            // An alert left up, or one the answer brought (a pad file that is none), is closed for
            // the next run.
            if (const auto alert = KivShownAlert::findAlert (window.capture()))
            {
                window.click (KivShownAlert::okButtonOf (*alert, window.getEditor()->getLocalBounds()));
                ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! KivShownAlert::findAlert (window.capture()).has_value(); }));
            }

            ASSERT_TRUE (boxGone (opening.box, before, window.capture())) << "the box stays up";
        }
    }
}

// "Save Pad", then Return on the chooser's "New Folder" (Tab from the name field reaches it):
// New Folder's question comes, and only it. Escape cancels the question alone: the chooser stays
// open with no other question, and neither that nor the next key typed into its name field saves
// the pad. The folder holds nothing, or the pad file the chooser proposes (saved once before), which
// a save would ask about.
void HostFrontBoxKeysTest::expectReturnOnNewFolderOnlyAsksForTheName (bool vst2)
{
    const auto pads = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("new-folder-pads");
    ASSERT_TRUE (pads.deleteRecursively());
    ASSERT_TRUE (pads.createDirectory());
    const auto shown = showAtFullSize (vst2, { { "currentpadpath", pads.getFullPathName() } });
    ASSERT_NE (shown.window, nullptr);
    auto& window = *shown.window;

    const auto folderHolds = [&]
    {
        juce::StringArray names;

        for (const auto& child : pads.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (child.getFileName() + (child.isDirectory() ? "/" : ": " + juce::String (child.getSize())));

        names.sort (false);
        return names.joinIntoString (", ");
    };

    const auto openSavePad = [&]
    {
        window.click (headerSpot);
        return KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); })
               && choosePadMenuItem (window, display, savePadItem, false)
               && KivHostEditorWindow::pumpUntil ([&] { return ! KivShownChooser::find (window.capture()).isEmpty(); });
    };

    for (const auto proposedFileThere : { false, true })
    {
        SCOPED_TRACE (juce::String (vst2 ? "VST2: " : "VST3: ") + (proposedFileThere ? "the proposed pad file there" : "the folder empty"));

        if (proposedFileThere)
        {
            // Return in the name field saves the pad under the name the chooser proposes.
            ASSERT_TRUE (openSavePad()) << "no save chooser";
            window.click (nameField);
            window.input().tapKey (XK_Return);
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return pads.getNumberOfChildFiles (juce::File::findFiles) == 1; }))
                << "the pad was not saved";
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return KivShownChooser::find (window.capture()).isEmpty(); }));
        }

        const auto before = folderHolds();
        ASSERT_TRUE (openSavePad()) << "no save chooser";
        window.click (nameField);
        window.input().tapKey (XK_Tab);
        window.input().tapKey (XK_Return);
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return KivShownAlert::findAlert (window.capture()).has_value(); }))
            << "Return on \"New Folder\" asked nothing" << (KivShownChooser::find (window.capture()).isEmpty() ? ", and the chooser closed" : "")
            << "; the folder holds: " << folderHolds();

        window.input().tapKey (XK_Escape);
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! KivShownAlert::findAlert (window.capture()).has_value(); }))
            << "Escape left New Folder's question up";

        // The name field has the keyboard again: a letter typed there is the start of a name, and
        // shows there.
        const auto beforeTheLetter = window.capture();
        window.input().tapKey (XK_k);
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return areaDiffers (beforeTheLetter, window.capture(), nameFieldText, 4); }))
            << "the letter did not reach the name field";
        const auto picture = window.capture();
        EXPECT_FALSE (KivShownChooser::find (picture).isEmpty()) << "the chooser closed";
        EXPECT_FALSE (KivShownAlert::findAlert (picture).has_value()) << "a question nobody asked for came";
        EXPECT_EQ (folderHolds(), before) << "the pad was saved";

        // Cancelled for the next run; a question left up goes first.
        window.escapeUntil ([&] { return KivShownChooser::find (window.capture()).isEmpty(); }, { 700, 500 });

        ASSERT_TRUE (KivShownChooser::find (window.capture()).isEmpty()) << "the chooser stays up";
    }
}

// The same table on a desktop with a window manager, which takes the keyboard for the host's
// window on every press and gives it back to the plug-in's window after the press: the boxes keep
// their keys all the same.
class HostFrontBoxKeysUnderAWindowManagerTest : public HostFrontBoxKeysTest
{
protected:
    static void SetUpTestSuite() { manager = std::make_unique<KivWindowManager> (XvfbTestDisplay::shared()); }
    static void TearDownTestSuite() { manager.reset(); }

    void SetUp() override
    {
        HostFrontBoxKeysTest::SetUp();
        ASSERT_TRUE (manager->isRunning()) << manager->startError();
    }

    static inline std::unique_ptr<KivWindowManager> manager;
};

TEST_F (HostFrontBoxKeysUnderAWindowManagerTest, Vst3KeysTypedIntoEveryBoxInFrontHoweverItOpenedReachNothingBehindIt)
{
    expectNothingBehindTheBoxesTakesKeys (false);
}

TEST_F (HostFrontBoxKeysUnderAWindowManagerTest, Vst2KeysTypedIntoEveryBoxInFrontHoweverItOpenedReachNothingBehindIt)
{
    expectNothingBehindTheBoxesTakesKeys (true);
}

TEST_F (HostFrontBoxKeysTest, Vst3ReturnOnNewFolderOnlyAsksForTheNameAndEscapeCancelsOnlyThat)
{
    expectReturnOnNewFolderOnlyAsksForTheName (false);
}

TEST_F (HostFrontBoxKeysTest, Vst2ReturnOnNewFolderOnlyAsksForTheNameAndEscapeCancelsOnlyThat)
{
    expectReturnOnNewFolderOnlyAsksForTheName (true);
}

TEST_F (HostFrontBoxKeysTest, Vst3KeysTypedIntoEveryBoxInFrontHoweverItOpenedReachNothingBehindIt)
{
    expectNothingBehindTheBoxesTakesKeys (false);
}

TEST_F (HostFrontBoxKeysTest, Vst2KeysTypedIntoEveryBoxInFrontHoweverItOpenedReachNothingBehindIt)
{
    expectNothingBehindTheBoxesTakesKeys (true);
}
