/*
 * These tests drive the folder browser, KivFileNavigation, with a fake sample browser that holds
 * the stored paths and favourite lines, and a log that records every call the navigation makes to
 * its load target. Folder listing is asynchronous, so each step that changes or rescans a folder
 * is followed by settle before rows, stored paths or the current folder are checked. The tests
 * cover listing order and filters, stored paths, keys and double clicks, odd folders, favourite
 * lines and buttons, and how a scan still running ends when the browser is destroyed.
 */
#include "BrowserTestSupport.h"
#include "FakeSampleBrowser.h"

#include "editor/browsers/KivFavoriteLine.h"
#include "editor/browsers/KivFolderListing.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "model/KivWorkerHold.h"
#include "support/KivHeldWork.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace browsertest;

namespace
{
    // Records the load target's calls so tests can compare them with expected lists: file names
    // for loads and selections, and counts for preview toggles and restarts.
    struct LoadTargetLog : IKivLoadFile
    {
        void loadFile (juce::File f) override { loaded.add (f.getFileName()); }
        void fileSelected (juce::File f) override { selected.add (f.getFileName()); }
        void togglePreview() override { ++toggles; }
        void restartPreview() override { ++restarts; }

        juce::StringArray loaded, selected;
        int toggles = 0, restarts = 0;
    };

    // Each test builds its own rig, and the rig holds everything the navigation refers to.
    struct NavigationRig
    {
        NavigationRig()
        {
            // The width matters: the favourite buttons test checks that every button fits inside
            // it.
            navigation.setBounds (0, 0, 324, 900);
            // Samples mode lists audio files and stores the folder under "currentsamplespath", as
            // the first test shows.
            navigation.setKitsMode (false);
            // Waits for any scan the setup started, so that a test's first open does not overlap
            // it.
            settle (navigation);
        }

        // The ASSERT inside this void helper ends only the helper on failure; the calling test
        // goes on to its own checks.
        void open (const juce::File& folder)
        {
            navigation.changeDirectory (folder, {});
            ASSERT_TRUE (settle (navigation));
        }

        KivSharedLookAndFeel lookAndFeel;
        FakeSampleBrowser browser;
        LoadTargetLog target;
        // Declared last, so it is built after the browser and target it refers to and destroyed
        // before them.
        KivFileNavigation navigation { browser, target };
    };
}

TEST (KivFileNavigation, ListsSubFoldersFirstThenAudioFilesInNaturalOrderIgnoringCase)
{
    // The folder holds mixed-case and numbered names, a hidden file and a hidden folder, a file
    // with no extension, a text file and one plain folder.
    const auto folder = freshFolder ("listing");
    for (auto name : { "kick 2.wav", "kick 10.wav", "Kick 1.wav", "KICK.WAV", ".hidden.wav", "noext", "notes.txt" })
        touch (folder, name);
    folder.getChildFile ("Zeta").createDirectory();
    folder.getChildFile (".git").createDirectory();

    NavigationRig rig;
    rig.open (folder);

    // Folders come first. Hidden entries, "noext" and "notes.txt" are dropped, and ".WAV" counts
    // as audio. Numbers compare by value, so "kick 2" comes before "kick 10". "KICK.WAV" comes
    // last because '.' sorts after the blank in "kick 1".
    EXPECT_EQ (rowNames (rig.navigation), juce::StringArray ({ "Zeta", "Kick 1.wav", "kick 2.wav", "kick 10.wav", "KICK.WAV" }));
    EXPECT_EQ (rig.browser.getProperty ("currentsamplespath"), folder.getFullPathName());
    // The list is sized to its rows: five rows of 24 pixels each.
    EXPECT_EQ (rig.navigation.fileList.getHeight(), 5 * 24);
    EXPECT_EQ (rig.navigation.fileList.currentIndex, 0);
}

TEST (KivFileNavigation, KitsModeListsKitsSfzAndPadFilesWhateverTheirCase)
{
    const auto folder = freshFolder ("kits");
    // Only "d.wav" should be left out in kits mode; the other three extensions are given in mixed
    // case.
    for (auto name : { "a.kivbeat", "B.SFZ", "c.KivBeatPad", "d.wav" })
        touch (folder, name);

    NavigationRig rig;
    rig.navigation.setKitsMode (true);
    rig.open (folder);

    EXPECT_EQ (rowNames (rig.navigation), juce::StringArray ({ "a.kivbeat", "B.SFZ", "c.KivBeatPad" }));
    // In kits mode the folder is stored under its own key, not the samples key.
    EXPECT_EQ (rig.browser.getProperty ("currentkitspath"), folder.getFullPathName());
}

// A stored folder that is away (an unplugged drive) is kept: the folder a tab opens with in its
// place, and a rescan of it, store nothing; only a folder the user goes to is stored.
TEST (KivFileNavigation, TheFolderATabFallsBackToIsShownButOnlyTheUsersChoiceIsStored)
{
    const juce::String away ("/media/unplugged/kits");
    const auto chosen = freshFolder ("chosen kits");

    KivSharedLookAndFeel lookAndFeel;
    FakeSampleBrowser browser;
    // The stored kits path is seeded before the navigation exists, so the first refresh reads a
    // folder that is absent.
    browser.settings["currentkitspath"] = away;
    LoadTargetLog target;
    KivFileNavigation navigation { browser, target };
    navigation.setBounds (0, 0, 324, 900);

    navigation.setKitsMode (true);
    // With the stored folder missing, the refresh must show some folder that exists, yet leave the
    // stored value untouched.
    navigation.refresh();
    ASSERT_TRUE (settle (navigation));
    EXPECT_TRUE (juce::File (navigation.getCurrentFolder()).isDirectory()) << navigation.getCurrentFolder();
    EXPECT_EQ (browser.settings["currentkitspath"], away);

    // Only an explicit change of folder overwrites the stored path.
    navigation.changeDirectory (chosen, {});
    ASSERT_TRUE (settle (navigation));
    EXPECT_EQ (browser.settings["currentkitspath"], chosen.getFullPathName());
}

TEST (KivFileNavigation, SearchTextFiltersFoldersAndFilesByTokens)
{
    const auto folder = freshFolder ("search");
    for (auto name : { "Kick Hard.wav", "snare soft.wav", "hat.wav" })
        touch (folder, name);
    // A folder whose name contains "kick" shows that folders are filtered by the search too, not
    // only files.
    folder.getChildFile ("kick folder").createDirectory();

    struct Case { const char* text; juce::StringArray expected; };
    // Without a comma, the text splits at blanks and a row matching any token is kept. With a
    // comma, it splits only at commas and blanks stay inside each token. Text that is only blanks
    // or commas shows nothing at all, not everything.
    const Case cases[] = {
        { "", { "kick folder", "hat.wav", "Kick Hard.wav", "snare soft.wav" } },
        { "KICK", { "kick folder", "Kick Hard.wav" } },
        { "snare hat", { "hat.wav", "snare soft.wav" } },
        { "snare, soft", { "snare soft.wav" } },        // " soft" keeps its leading blank
        { "hard, hat", { "Kick Hard.wav" } },           // " hat" is not in "hat.wav"
        { "   ", {} },
        { " , ,", {} },
    };

    NavigationRig rig;
    rig.open (folder);

    for (const auto& c : cases)
    {
        // Each edit starts its rescan one message later, so pending messages are delivered before
        // settle can wait for the scan.
        rig.navigation.searchBox.setText (c.text, true);   // every edit rescans (one message later)
        KivEditorTestRig::deliverPending();
        ASSERT_TRUE (settle (rig.navigation));
        EXPECT_EQ (rowNames (rig.navigation), c.expected) << "search \"" << c.text << "\"";
    }
}

TEST (KivFileNavigation, KeysMoveOpenAndPreviewAsTheTableSays)
{
    const auto folder = freshFolder ("keys");
    // The rows become Sub, 1.wav, 2.wav and 3.wav, at indices 0 to 3.
    folder.getChildFile ("Sub").createDirectory();
    for (auto name : { "1.wav", "2.wav", "3.wav" })
        touch (folder, name);

    NavigationRig rig;
    rig.open (folder);
    auto& list = rig.navigation.fileList;
    // Calls the list's own key handler directly with no text character; the return value says
    // whether the list consumed the key.
    const auto key = [&] (int code, juce::ModifierKeys mods = {}) { return list.keyPressed (juce::KeyPress (code, mods, 0)); };

    list.selectRow (0);
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_EQ (list.currentIndex, 0) << "up at the first row stays";
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (list.currentIndex, 1);
    EXPECT_TRUE (key (juce::KeyPress::pageDownKey));
    // From row 1, a page down goes past row 3 and is clamped to the last row.
    EXPECT_EQ (list.currentIndex, 3) << "a page beyond the end selects the last row";
    const auto selectedBefore = rig.target.selected.size();
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (list.currentIndex, 3);
    // Down at the last row does not move the selection, but it still reports the selection to the
    // target once more.
    EXPECT_EQ (rig.target.selected.size(), selectedBefore + 1) << "the last row is reported again";

    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_EQ (rig.target.restarts, 1) << "right on a file restarts its preview";
    EXPECT_TRUE (rig.target.loaded.isEmpty());
    // Shift-right loads 3.wav yet returns false, so the key also goes on to parent components.
    EXPECT_FALSE (key (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier)) << "Shift-right leaves the key to the parents";
    EXPECT_EQ (rig.target.loaded, juce::StringArray ({ "3.wav" }));
    // Home is not handled by the list.
    EXPECT_FALSE (key (juce::KeyPress::homeKey));

    list.selectRow (0);
    // Row 0 is the folder Sub, so right enters it instead of restarting a preview.
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    ASSERT_TRUE (settle (rig.navigation));
    EXPECT_EQ (rig.navigation.getCurrentFolder(), folder.getChildFile ("Sub").getFullPathName()) << "right on a folder enters it";

    EXPECT_TRUE (list.rows.isEmpty());
    // In the empty Sub folder, down and a letter key are still consumed rather than passed on.
    EXPECT_TRUE (key (juce::KeyPress::downKey)) << "an empty list uses every key";
    EXPECT_TRUE (key ('a'));
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    ASSERT_TRUE (settle (rig.navigation));
    EXPECT_EQ (rig.navigation.getCurrentFolder(), folder.getFullPathName()) << "left goes to the parent";
}

TEST (KivFileNavigation, DoubleClickOpensFilesAndEntersFolders)
{
    const auto folder = freshFolder ("open");
    folder.getChildFile ("Sub").createDirectory();
    touch (folder, "a.wav");

    NavigationRig rig;
    rig.open (folder);
    auto& list = rig.navigation.fileList;

    // Row 1 is a.wav: opening it loads the file and makes it the current row.
    list.itemOpened (list.rows[1]->file);
    EXPECT_EQ (rig.target.loaded, juce::StringArray ({ "a.wav" }));
    EXPECT_EQ (list.currentIndex, 1);

    // Row 0 is Sub, and opening a folder starts a scan, hence the settle.
    list.itemOpened (list.rows[0]->file);
    ASSERT_TRUE (settle (rig.navigation));
    EXPECT_EQ (rig.navigation.getCurrentFolder(), folder.getChildFile ("Sub").getFullPathName());
}

TEST (KivFileNavigation, BadFoldersAreListedOrSkippedNeverHang)
{
    const auto folder = freshFolder ("bad");
    touch (folder, "ok.wav");
    // An audio file whose name mixes non-ASCII text with quotes, a semicolon and shell-style
    // characters.
    touch (folder, juce::String::fromUTF8 ("n\xc3\xa4me; \"quoted\" $(x) \xe6\x97\xa5\xe6\x9c\xac.wav"));
    const auto locked = folder.getChildFile ("locked");
    // This file gives "locked" something to hide. The folder's permissions are then all removed
    // and are given back at the end of the test.
    touch (locked, "hidden away.wav");
    ::chmod (locked.getFullPathName().toRawUTF8(), 0);
    // "loop" links to its own parent folder, so a walk that followed links into it would never
    // end.
    ASSERT_EQ (::symlink (".", folder.getChildFile ("loop").getFullPathName().toRawUTF8()), 0);

    const auto huge = folder.getChildFile ("huge");
    huge.createDirectory();
    // 3000 files in one folder, to check that a large listing completes in full.
    for (int i = 0; i < 3000; ++i)
        touch (huge, "s" + juce::String (i) + ".wav");

    NavigationRig rig;
    rig.open (folder);
    // Five rows: the folders locked, loop and huge, plus the two audio files.
    EXPECT_EQ (rig.navigation.fileList.rows.size(), 5) << rowNames (rig.navigation).joinIntoString (", ");

    rig.open (locked);
    // Root can read a folder with no permissions, so the check runs only for other users.
    if (::geteuid() != 0) // root reads any folder
        EXPECT_TRUE (rig.navigation.fileList.rows.isEmpty()) << "an unreadable folder lists nothing";

    rig.open (huge);
    EXPECT_EQ (rig.navigation.fileList.rows.size(), 3000);
    // Natural order puts s2 third, after s0 and s1, where a plain text sort would put s10 there.
    EXPECT_EQ (rig.navigation.fileList.rows[2]->file.getFileName(), "s2.wav");

    // A folder that vanishes is not opened, and the list keeps what it shows.
    const auto gone = folder.getChildFile ("gone");
    // "gone" is never created, so no scan starts; the current folder and the rows stay those of
    // "huge".
    rig.navigation.changeDirectory (gone, {});
    EXPECT_EQ (rig.navigation.getCurrentFolder(), huge.getFullPathName());

    ::chmod (locked.getFullPathName().toRawUTF8(), 0700);
}

TEST (KivFavoriteLine, ParsesAndFormatsTheFileLines)
{
    struct Case { const char* line; juce::uint32 colour; const char* path; };
    // A line with no ';' is all path. Otherwise it splits at the first ';', so "/a;b" keeps its
    // semicolon. A colour of 0, empty or not a number gives the default 0xff363636. Leading blanks
    // are allowed, -1 becomes 0xffffffff, and 4294967297 keeps its low 32 bits, 1.
    const Case cases[] = {
        { "/a/b", 0xff363636, "/a/b" },
        { "4281742902;/a/b", 0xff363636, "/a/b" },
        { "4288256409;/a;b", 0xff999999, "/a;b" },
        { "0;/a", 0xff363636, "/a" },
        { ";/a", 0xff363636, "/a" },
        { "red;/a", 0xff363636, "/a" },
        { "  -1;/a", 0xffffffff, "/a" },
        { "4294967297;/a", 1, "/a" },          // the low 32 bits
        { "42;", 42, "" },
    };

    for (const auto& c : cases)
    {
        const auto entry = KivFavoriteLine::parse (c.line);
        EXPECT_EQ (entry.colour, c.colour) << c.line;
        EXPECT_EQ (entry.path, juce::String (c.path)) << c.line;
    }

    // The default colour is written as its decimal value, 4281742902.
    EXPECT_EQ (KivFavoriteLine::format (0xff363636, "/x"), "4281742902;/x");
    // Zero is written as "0", although parsing that line back gives the default colour.
    EXPECT_EQ (KivFavoriteLine::format (0, "/x"), "0;/x");
}

TEST (KivFileNavigation, FavouritesOfAbsentFoldersAreKeptWhenAnotherIsAdded)
{
    const auto a = freshFolder ("favA");
    const auto b = freshFolder ("favB");

    NavigationRig rig;
    // Three stored lines: a folder that is absent, a folder that exists with colour 12345, and a
    // line with an empty path.
    rig.browser.sampleFavourites = { "4281742902;/media/unplugged/drums", "12345;" + a.getFullPathName(), ";" };
    rig.navigation.setKitsMode (false);
    // Only the existing folder gets a button; the absent folder and the empty path show none.
    ASSERT_EQ (rig.navigation.getFavorites().size(), 1);
    EXPECT_EQ (rig.navigation.getFavorites()[0]->colour, 12345u);

    rig.navigation.addFavorite (b);
    // After adding b, the shown favourites are written first in order, the absent folder's line is
    // kept last, and the empty-path line is gone.
    ASSERT_EQ (rig.browser.sampleFavourites.size(), 3);
    EXPECT_EQ (rig.browser.sampleFavourites[0], "12345;" + a.getFullPathName());
    EXPECT_TRUE (rig.browser.sampleFavourites[1].endsWith (";" + b.getFullPathName()));
    EXPECT_EQ (rig.browser.sampleFavourites[2], "4281742902;/media/unplugged/drums");
    EXPECT_TRUE (rig.browser.kitFavourites.isEmpty()) << "samples mode writes the samples list only";

    const auto saved = rig.browser.sampleFavourites;
    rig.navigation.addFavorite (a);
    // Adding a folder that is already listed writes nothing new.
    EXPECT_EQ (rig.browser.sampleFavourites, saved) << "a folder already listed is not added twice";

    rig.navigation.removeFavorite (a);
    EXPECT_EQ (rig.navigation.getFavorites().size(), 1);
    // Removing a leaves b's button, while the absent folder's line stays in the stored list.
    EXPECT_EQ (rig.browser.sampleFavourites.size(), 2);
}

TEST (KivFileNavigation, FavouriteButtonsWrapIntoRowsAndTheColourDialogRecolours)
{
    NavigationRig rig;

    // Twelve long names cannot fit in one row at a width of 324 pixels.
    for (int i = 0; i < 12; ++i)
        rig.navigation.addFavorite (freshFolder ("a rather long favourite name " + juce::String (i)));

    int rows = 0, lastY = -1;

    for (auto* button : rig.navigation.getFavorites())
    {
        // The last pixel column of every button must lie inside the navigation's width.
        EXPECT_LE (button->getRight() - 1, rig.navigation.getWidth() + 0) << button->path;
        EXPECT_EQ (button->getHeight(), 20);

        if (button->getY() != lastY)
        {
            ++rows;
            // Each new row of buttons starts at x = 1.
            EXPECT_EQ (button->getX(), 1);
            lastY = button->getY();
        }
    }

    EXPECT_GT (rows, 1);
    // The folder combo sits 26 pixels below the top of the last button row.
    EXPECT_EQ (rig.navigation.folderCombo.getY(), lastY + 26);

    // Closed, the dialog listens to no press of the application; open, it does.
    EXPECT_FALSE (rig.navigation.colourDialog.isListeningToMouse());
    const auto folder = juce::File (rig.navigation.getFavorites()[3]->path);
    rig.navigation.editFavoriteColour (folder);
    ASSERT_TRUE (settle (rig.navigation));
    // Opening the dialog attaches it to the navigation and lets it take mouse presses.
    EXPECT_EQ (rig.navigation.colourDialog.getParentComponent(), &rig.navigation);
    EXPECT_TRUE (rig.navigation.colourDialog.isListeningToMouse());
    rig.navigation.colourChanged (0xff112233);
    EXPECT_EQ (rig.navigation.getFavorites()[3]->colour, 0xff112233u);
    // The new colour is stored as an unsigned decimal number followed by ';'.
    EXPECT_TRUE (rig.browser.sampleFavourites[3].startsWith (juce::String ((juce::uint64) 0xff112233u) + ";"));

    rig.navigation.colourDialog.close();
    EXPECT_FALSE (rig.navigation.colourDialog.isListeningToMouse());
}

// A folder scan still running when the browser goes is asked to end and waited for: the browser's
// destructor returns only after the scan has returned by itself; the scan thread is never killed.
TEST (KivFileNavigation, AScanStillRunningWhenTheBrowserGoesIsWaitedFor)
{
    const auto folder = freshFolder ("held scan");
    touch (folder, "kick.wav");

    KivThreadKillWatch kills;
    KivHeldWork work;
    // On the heap, so the rig can be destroyed in the middle of the test while the scan is held.
    auto rig = std::make_unique<NavigationRig>();
    // While this scoped object lives, the worker passes its askedToEnd signal to work.hold, which
    // keeps the scan running inside the hold.
    const KivWorkerHold<KivFileNavigation>::Scoped hold ([&work] (const auto& askedToEnd) { work.hold (askedToEnd); });

    // Starts a scan through changeDirectory, then destroys the rig while the scan is still held.
    stopWithWorkHeld (work, [&] { rig->navigation.changeDirectory (folder, {}); }, [&] { rig.reset(); });

    // Checks that the held scan was asked to end and waited for, and that no thread was killed.
    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}
