// The browser column and the missing-samples panel inside the real editor, on the real processor.
#include "BrowserTestSupport.h"

#include "editor/browsers/KivSampleFolderSearch.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/platform/KivDesktopOpener.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivConstants.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "model/KivWorkerHold.h"
#include "support/KivHeldWork.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

using namespace browsertest;

namespace
{
    // Writes a stereo WAV of 441 frames at 44100 Hz, which is 10 ms, with both channels at 0.25.
    // It creates the parent folder first, so a name with folders in it, such as "new/kick.wav",
    // has somewhere to go.
    juce::File writeSample (const juce::File& folder, const juce::String& name)
    {
        std::vector<float> left (441, 0.25f), right (441, 0.25f);
        auto file = folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (writeWavFile (file, 0, 441, left.data(), right.data(), 44100.0f));
        return file;
    }

    // Searches the home folder and then the folder named by XDG_CONFIG_HOME, each with all its
    // subfolders, and returns the first file with this name. If neither has it, it returns a
    // default File, and callers check existsAsFile before using it.
    juce::File findFile (const juce::String& name)
    {
        const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

        // A root that is not a folder is skipped. The return inside the loop stops at the first
        // match, so a second copy of the file further on is never seen.
        for (const auto& root : { juce::File::getSpecialLocation (juce::File::userHomeDirectory), juce::File (config) })
            if (root.isDirectory())
                for (const auto& entry : juce::RangedDirectoryIterator (root, true, name, juce::File::findFiles))
                    return entry.getFile();

        return {};
    }
}

// Favourites go to a text file with one "colour;path" line each. Only the first ';' separates the
// colour, so the second folder's path, which contains "; ", is written as it stands.
TEST (KivSampleBrowserEditor, FavouritesAreWrittenInTheFileFormatAndKeptAcrossReopen)
{
    const auto a = freshFolder ("Drums");
    const auto b = freshFolder ("Loops; odd");

    KivEditorTestRig rig;
    rig.openEditor();
    rig.content().sampleBrowser->setTab (1);
    auto* navigation = &rig.content().sampleBrowser->navigation;
    navigation->addFavorite (a);
    navigation->addFavorite (b);
    const auto colourA = navigation->getFavorites()[0]->colour;
    const auto colourB = navigation->getFavorites()[1]->colour;
    // The colour given to a new favourite must not be this constant.
    EXPECT_NE (colourA, 0xff363636u);

    const auto file = findFile ("samples_favorites.txt");
    ASSERT_TRUE (file.existsAsFile());
    // The colour is written as an unsigned decimal number. Lines are joined by "\r\n", and the
    // last line has no line ending.
    EXPECT_EQ (file.loadFileAsString(), juce::String ((juce::uint64) colourA) + ";" + a.getFullPathName() + "\r\n"
                                         + juce::String ((juce::uint64) colourB) + ";" + b.getFullPathName());

    rig.closeEditor();
    rig.openEditor();
    EXPECT_EQ (rig.content().sampleBrowser->getTab(), 1);
    // Reopening builds a new editor, so the navigation is looked up again; the old pointer
    // belonged to the closed one.
    navigation = &rig.content().sampleBrowser->navigation;
    ASSERT_EQ (navigation->getFavorites().size(), 2);
    EXPECT_EQ (navigation->getFavorites()[1]->path, b.getFullPathName());
    EXPECT_EQ (navigation->getFavorites()[1]->colour, colourB);
    // A favourite restored from the file is also placed inside the navigation, not just kept in
    // the list.
    EXPECT_EQ (navigation->getFavorites()[0]->getParentComponent(), navigation);
}

// The folder holds the subfolder "Sub" and kick.wav. The test expects the folder row first and the
// file row second, which the indexes below depend on.
TEST (KivSampleBrowserEditor, DraggingAFileRowCarriesItsPathAndFolderRowsDoNotDrag)
{
    const auto folder = freshFolder ("dragged");
    folder.getChildFile ("Sub").createDirectory();
    const auto sample = writeSample (folder, "kick.wav");

    KivEditorTestRig rig;
    rig.openEditor();
    rig.window().setSize (1400, 1002);
    auto& content = rig.content();
    content.sampleBrowser->setTab (1);
    auto& navigation = content.sampleBrowser->navigation;
    navigation.changeDirectory (folder, {});
    ASSERT_TRUE (settle (navigation));
    ASSERT_EQ (navigation.fileList.rows.size(), 2);

    // Turns a point dx pixels from a row's centre into window coordinates as floats, which is what
    // the simulated input takes.
    const auto pointOf = [&] (juce::Component& c, int dx)
    {
        return rig.window().getLocalPoint (&c, c.getLocalBounds().getCentre().translated (dx, 0)).toFloat();
    };

    auto& folderRow = *navigation.fileList.rows[0];
    // Even after 20 px of movement, a folder row starts no drag.
    rig.input().pressAt (pointOf (folderRow, -60));
    rig.input().dragTo (pointOf (folderRow, -40));
    EXPECT_FALSE (content.isDragAndDropActive());
    rig.input().releaseAt (pointOf (folderRow, -40));

    auto& fileRow = *navigation.fileList.rows[1];
    rig.input().pressAt (pointOf (fileRow, -60));
    rig.input().dragTo (pointOf (fileRow, -57));
    // Moving from -60 to -57 is 3 px and starts nothing. Moving on to -56 makes it 4 px from the
    // press, and the drag begins.
    EXPECT_FALSE (content.isDragAndDropActive()) << "3 px is not a drag yet";
    rig.input().dragTo (pointOf (fileRow, -56));
    ASSERT_TRUE (content.isDragAndDropActive());
    // The drag carries the file's full path as its description.
    EXPECT_EQ (content.getCurrentDragDescription().toString(), sample.getFullPathName());
    rig.input().releaseAt (pointOf (fileRow, -56));
}

TEST (KivSampleBrowserEditor, OpenFolderMenuItemsOpenOnlyFoldersWithoutAShell)
{
    const auto folder = freshFolder ("menus");
    folder.getChildFile ("Sub").createDirectory();
    writeSample (folder, "a.wav");

    KivEditorTestRig rig;
    rig.openEditor();
    rig.content().sampleBrowser->setTab (1);
    auto& navigation = rig.content().sampleBrowser->navigation;
    navigation.changeDirectory (folder, {});
    ASSERT_TRUE (settle (navigation));
    ASSERT_EQ (navigation.fileList.rows.size(), 2);

    std::vector<std::pair<KivDesktopOpener::Kind, juce::String>> opened;
    // While the recorder exists, every open request is kept as a kind and a target in the list.
    KivDesktopOpener::ScopedRecorder recorder ([&] (KivDesktopOpener::Kind kind, const juce::String& target) { opened.emplace_back (kind, target); });

    auto& folderRow = *navigation.fileList.rows[0];
    auto& fileRow = *navigation.fileList.rows[1];
    // A folder row's menu has one item and a file row's menu has two.
    EXPECT_EQ (folderRow.createMenu().getNumItems(), 1);
    EXPECT_EQ (fileRow.createMenu().getNumItems(), 2);

    // These three calls produce the three requests checked below, in this order: the folder row's
    // choice, then the file row's choices 2 and 1.
    folderRow.menuResult (2);
    fileRow.menuResult (2);
    fileRow.menuResult (1);

    ASSERT_EQ (opened.size(), 3u);
    EXPECT_EQ (opened[0].second, folder.getChildFile ("Sub").getFullPathName()) << "a folder row opens the folder itself";
    EXPECT_EQ (opened[1].second, folder.getFullPathName());
    EXPECT_EQ (opened[2].second, folder.getFullPathName()) << "showing a file opens its folder; nothing is run";

    // Every request, whether for a folder or a file, asks to open a folder.
    for (const auto& [kind, target] : opened)
        EXPECT_EQ (kind, KivDesktopOpener::Kind::folder);
}

// The same missing path is loaded into two mappings, (0, 0) and (3, 1), so the panel shows one row
// for both.
TEST (KivSampleSearch, AMovedSampleShowsThePanelAndADropRepairsEveryMappingThatUsedIt)
{
    const auto folder = freshFolder ("moved");
    const auto gone = folder.getChildFile ("old/kick.wav").getFullPathName();
    const auto moved = writeSample (folder, "new/kick.wav");
    const auto text = touch (folder, "notes.txt");

    KivEditorTestRig rig;
    rig.openEditor();
    rig.core->loadFile (gone, 0, 0, false);
    rig.core->loadFile (gone, 3, 1, false);

    auto& panel = *rig.content().missingSamplesPanel;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.isShowing(); }));
    ASSERT_EQ (panel.list.rows.size(), 1) << "one row per missing path";
    auto& row = *panel.list.rows[0];
    EXPECT_EQ (row.label.getText(), gone);

    // A dropped file is refused if it is not audio or if its path is relative.
    EXPECT_FALSE (row.isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_FALSE (row.isInterestedInFileDrag ({ "relative/kick.wav" }));
    // CAPS.WAV is written after the panel came up and is accepted, so the check ignores the
    // extension's case.
    const auto capitals = writeSample (folder, "CAPS.WAV");
    EXPECT_TRUE (row.isInterestedInFileDrag ({ capitals.getFullPathName() }));

    // Dropping the moved file on the row repairs every mapping that held the missing path.
    row.filesDropped ({ moved.getFullPathName() }, 0, 0);

    auto& sampler = rig.core->getSampler();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return sampler.getMapping (0, 0).path == moved.getFullPathName()
                                                           && sampler.getMapping (3, 1).path == moved.getFullPathName(); }))
        << sampler.getMapping (3, 1).path;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.list.rows.isEmpty(); }));
    EXPECT_TRUE (panel.isShowing()) << "the panel stays and says there is nothing missing";

    // A single undo takes both mappings back to the missing path, so the drop was recorded as one
    // step.
    rig.core->getParams().undoManager.undo();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return sampler.getMapping (0, 0).path == gone && sampler.getMapping (3, 1).path == gone; }))
        << "the repair is one undo step";

    panel.close();
    EXPECT_FALSE (panel.isShowing());
    EXPECT_TRUE (rig.core->getParams().missingSamplesDismissed);
    // Runs the panel's timer check at once. Because of the flag set by close, the panel stays
    // hidden.
    panel.timerCallback();
    EXPECT_FALSE (panel.isShowing()) << "closed until a load clears the flag";
}

// The only sample in the library is BigKICK.WAV, and it is still taken for kick.wav. So the
// comparison ignores case and accepts a name that only ends like the missing one.
TEST (KivSampleSearch, AFolderSearchFindsFilesByNameIgnoringCaseOnAWorker)
{
    const auto folder = freshFolder ("search tree");
    const auto goneKick = folder.getChildFile ("lost/kick.wav").getFullPathName();
    const auto goneHat = folder.getChildFile ("lost/hat.wav").getFullPathName();
    const auto found = writeSample (folder, "library/deep/er/BigKICK.WAV");
    writeSample (folder, "library/.hidden/hat.wav");
    // The link "up" points from library/deep back to library. The search has to get past this loop
    // and still end.
    ASSERT_EQ (::symlink ("..", folder.getChildFile ("library/deep/up").getFullPathName().toRawUTF8()), 0);

    KivEditorTestRig rig;
    rig.openEditor();
    rig.core->loadFile (goneKick, 1, 0, false);
    rig.core->loadFile (goneHat, 2, 0, false);
    auto& panel = *rig.content().missingSamplesPanel;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.isShowing(); }));

    int asked = 0;
    // The chooser is answered with the library folder, and every request is counted so the test
    // can check it was asked once.
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest&) { ++asked; return juce::Array<juce::File> { folder.getChildFile ("library") }; });
    rig.click (panel.searchButton);

    auto& sampler = rig.core->getSampler();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return sampler.getMapping (1, 0).path == found.getFullPathName(); }));
    EXPECT_EQ (asked, 1);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! panel.isSearching(); }));
    // The only hat.wav sits under .hidden, so mapping (2, 0) stays missing.
    EXPECT_EQ (sampler.getMapping (2, 0).path, goneHat) << "hidden folders are not searched";

    // A cancelled chooser changes nothing: once the chooser has answered and what it posted has
    // run, no search is under way and the missing sample is still missing.
    int cancelled = 0;
    // An empty answer means the chooser was cancelled. This answerer is declared after the first
    // one, and cancelled reaching 1 shows that it is the one asked.
    KivFileChoosers::ScopedAnswerer cancel ([&] (const KivFileChooserRequest&) { ++cancelled; return juce::Array<juce::File>(); });
    panel.findSamplesInDirectory();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return cancelled == 1; }));
    // Runs whatever the chooser's answer posted before the checks read the panel and the mapping.
    KivEditorTestRig::deliverPending();
    EXPECT_FALSE (panel.isSearching());
    EXPECT_EQ (sampler.getMapping (2, 0).path, goneHat);
}

TEST (KivSampleFolderSearch, LinkLoopsEndAndTheFirstMatchWins)
{
    const auto folder = freshFolder ("loops");
    touch (folder, "a/one/Snare.wav");
    touch (folder, "a/two/snare.wav");
    touch (folder, "a/two/kick.txt");
    ASSERT_EQ (::symlink ("../..", folder.getChildFile ("a/one/back").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (".", folder.getChildFile ("a/self").getFullPathName().toRawUTF8()), 0);

    // Only two repairs come back. "C:\\old\\kick.txt" gets none, even though a/two/kick.txt
    // exists.
    const auto repairs = KivSampleFolderSearch::find (folder, { "/old/snare.wav", "C:\\old\\kick.txt", "D:\\x\\SNARE.wav" });
    ASSERT_EQ (repairs.size(), 2u);
    EXPECT_EQ (repairs[0].first, "/old/snare.wav");
    // Only the ending is checked, because either of the two snare files may be the first match.
    EXPECT_TRUE (repairs[0].second.endsWithIgnoreCase ("snare.wav"));
    // Everything up to the last backslash is ignored, so the name SNARE.wav matches a snare file,
    // ignoring case.
    EXPECT_EQ (repairs[1].first, "D:\\x\\SNARE.wav") << "a stored Windows path is matched by its file name";

    // The stop check says stop before any work starts, so find returns no repairs at all.
    std::atomic<bool> stop { true };
    EXPECT_TRUE (KivSampleFolderSearch::find (folder, { "/old/snare.wav" }, [&] { return stop.load(); }).empty());
}

TEST (KivSampleBrowserEditor, ColourDialogIgnoresItsOpeningPressAndClosesOnPressesElsewhere)
{
    const auto folder = freshFolder ("coloured");

    KivEditorTestRig rig;
    rig.openEditor();
    rig.window().setSize (1400, 1002);
    auto& browser = *rig.content().sampleBrowser;
    browser.setTab (1);
    auto& navigation = browser.navigation;
    navigation.addFavorite (folder);
    auto& dialog = navigation.colourDialog;
    const auto centreOf = [&] (juce::Component& c, juce::Point<int> offset = {})
    {
        return rig.window().getLocalPoint (&c, c.getLocalBounds().getCentre() + offset).toFloat();
    };

    navigation.editFavoriteColour (folder);
    ASSERT_EQ (dialog.getParentComponent(), &navigation);
    // The dialog is a square as wide as the navigation, with its top at the bottom of the search
    // box.
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, navigation.searchBox.getBottom(), navigation.getWidth(), navigation.getWidth()));

    // A press before it is armed (the one that opened it, in effect) leaves it open.
    rig.input().pressAt (centreOf (*rig.content().padGrid));
    rig.input().releaseAt (centreOf (*rig.content().padGrid));
    EXPECT_EQ (dialog.getParentComponent(), &navigation);

    // The checks below only count once the dialog is armed.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return dialog.isArmed(); }));
    const auto colourBefore = navigation.getFavorites()[0]->colour;
    // A point 40 px above the dialog's centre lies in its colour area, so this press picks a
    // colour.
    rig.input().pressAt (centreOf (dialog, { 0, -40 }));
    rig.input().releaseAt (centreOf (dialog, { 0, -40 }));
    EXPECT_EQ (dialog.getParentComponent(), &navigation) << "a press in the colour area keeps it open";
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return navigation.getFavorites()[0]->colour != colourBefore; }))
        << "the picked colour reaches the favourite";

    rig.input().pressAt (centreOf (*rig.content().padGrid));
    rig.input().releaseAt (centreOf (*rig.content().padGrid));
    EXPECT_EQ (dialog.getParentComponent(), nullptr) << "a press elsewhere closes it";
}

// The favourites' colour dialog is a box in front. Chosen in a favourite's menu (the right click
// gave the keyboard to the browser, the menu's window took the window's focus and gave it back as
// the choice ran), it takes the keyboard, and the keys typed next reach nothing behind it: shift-Tab,
// "12" and Return, which set the master volume from 0.75 to 1 when they escaped it. Escape closes
// it. The editor on the desktop (the CLAP module) and inside a wrapper's component (JUCE's VST3 and
// VST2 wrappers).
TEST (KivSampleBrowserEditor, ColourDialogKeepsTheKeysTypedWhileItIsUpAndEscapeClosesIt)
{
    // One rig opens the editor in each layout in turn. The cleanup at the end of the loop lets the
    // second pass start with no dialog up and the original volume.
    const auto folder = freshFolder ("coloured keys");
    KivEditorTestRig rig;

    for (const auto layout : { KivEditorTestRig::Layout::onDesktop, KivEditorTestRig::Layout::insideWrapper })
    {
        SCOPED_TRACE (layout == KivEditorTestRig::Layout::onDesktop ? "on the desktop" : "inside a wrapper");
        rig.openEditor (layout).setSize (1400, 1002);
        rig.closeAlerts();
        auto& browser = *rig.content().sampleBrowser;
        browser.setTab (1);
        auto& navigation = browser.navigation;
        navigation.addFavorite (folder);
        ASSERT_EQ (navigation.getFavorites().size(), 1);
        auto& favourite = *navigation.getFavorites()[0];
        auto& dialog = navigation.colourDialog;
        auto* volume = rig.core->getParams().getParameter (KivConstants::GlobalStem::volume);
        const auto volumeBefore = volume->getValue();
        // Records every parameter's value, so a key that reached any parameter shows up, not only
        // one that reached the volume.
        std::vector<float> kitBefore;

        for (auto* parameter : rig.core->getParameters())
            kitBefore.push_back (parameter->getValue());

        rig.click (favourite, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        // The call returns true only if a menu was open. The pending messages are then run so the
        // dismissal completes.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the right click opened no menu";
        KivEditorTestRig::deliverPending();

        auto* peer = rig.topLevel().getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleFocusLoss();
        // Choice 2 of a favourite's menu opens the colour dialog, as the next check shows.
        favourite.menuResult (2);
        peer->handleFocusGain();
        ASSERT_EQ (dialog.getParentComponent(), &navigation);
        EXPECT_TRUE (dialog.hasKeyboardFocus (true)) << "the dialog came up without the keyboard";

        rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));

        // Each character of "12" is sent as a key press carrying that character.
        for (auto c : juce::String ("12"))
            rig.pressKey (juce::KeyPress ((int) c, {}, c));

        rig.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        // Waits until anything the keys posted has run, so late changes are caught.
        KivEditorTestRig::waitForPostedMessages();

        EXPECT_EQ (volume->getValue(), volumeBefore) << "the keys set the master volume behind the dialog";
        const auto& parameters = rig.core->getParameters();

        // Compares each parameter with its recorded value by index, and names the parameter, cut
        // to 64 characters, when it moved.
        for (int i = 0; i < parameters.size(); ++i)
            EXPECT_EQ (parameters[i]->getValue(), kitBefore[(size_t) i]) << parameters[i]->getName (64) << " changed";

        EXPECT_EQ (dialog.getParentComponent(), &navigation) << "a key other than Escape closed the dialog";

        rig.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_EQ (dialog.getParentComponent(), nullptr) << "Escape left the dialog up";
        EXPECT_FALSE (dialog.isVisible());

        // Closing again is harmless, and the volume is set back before the next layout.
        dialog.close();
        volume->setValueNotifyingHost (volumeBefore);
    }
}

// A folder search still running when the editor closes is asked to end and waited for: the close
// returns only after the search has returned by itself; the search thread is never killed.
TEST (KivSampleSearch, ASearchStillRunningWhenTheEditorClosesIsWaitedFor)
{
    const auto folder = freshFolder ("held search");
    KivEditorTestRig rig;
    rig.openEditor();
    rig.core->loadFile (folder.getChildFile ("lost/kick.wav").getFullPathName(), 1, 0, false);
    auto& panel = *rig.content().missingSamplesPanel;

    KivThreadKillWatch kills;
    KivHeldWork work;
    // While this is in scope, the search component's worker waits in work until it is asked to
    // end.
    const KivWorkerHold<KivSampleSearchComponent>::Scoped hold ([&work] (const auto& askedToEnd) { work.hold (askedToEnd); });

    // The search starts with its worker held, and the editor is then closed while the worker is
    // still running.
    stopWithWorkHeld (work, [&] { panel.searchFolder (folder); }, [&] { rig.closeEditor(); });

    // Checks that closing waited for the held work to return and that no thread was killed.
    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}

// A search over a sample pack with names that are not UTF-8 (JUCE's listing of such a folder wrote
// past its block): such a file never stands in for a missing one, though its name ends like it,
// nor does a file inside a folder so named; a file of a UTF-8 name is still found.
TEST (KivSampleSearch, AFolderSearchNeverPicksANameThatIsNotUtf8)
{
    const auto folder = freshFolder ("stray search");
    const auto goneNoir = folder.getChildFile ("lost/noir.wav").getFullPathName();
    const auto goneKick = folder.getChildFile ("lost/kick.wav").getFullPathName();
    const auto pack = folder.getChildFile ("pack");
    const auto found = writeSample (pack, "kick.wav");
    juce::MemoryBlock wav;
    ASSERT_TRUE (found.loadFileAsData (wav));

    // Each non-UTF-8 name gets a copy of kick.wav's bytes, so these files are playable too.
    for (const auto& name : StrayByteNames::names())
        ASSERT_TRUE (StrayByteNames::write (pack, name, wav)) << name;

    // The folder is given a non-UTF-8 name, and a file named noir.wav is put inside it, matching
    // the missing file's name.
    ASSERT_TRUE (StrayByteNames::makeFolder (pack, "D\xe9mo kit"));
    ASSERT_TRUE (StrayByteNames::write (pack, "D\xe9mo kit/noir.wav", wav));

    KivEditorTestRig rig;
    rig.openEditor();
    rig.core->loadFile (goneNoir, 1, 0, false);
    rig.core->loadFile (goneKick, 2, 0, false);
    auto& panel = *rig.content().missingSamplesPanel;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.isShowing(); }));

    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest&) { return juce::Array<juce::File> { pack }; });
    rig.click (panel.searchButton);

    auto& sampler = rig.core->getSampler();
    // The UTF-8 kick.wav is still found among the non-UTF-8 names.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return sampler.getMapping (2, 0).path == found.getFullPathName(); }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! panel.isSearching(); }));
    // Lets anything the search posted finish, so a late repair of noir.wav would show up in the
    // next checks.
    EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
    EXPECT_EQ (sampler.getMapping (1, 0).path, goneNoir);
    // noir.wav stays missing both in the sampler's mapping and in the stored path.
    EXPECT_EQ (rig.core->getSamplePath (1, 0), goneNoir);
}
