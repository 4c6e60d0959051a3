// The preset catalogue: entries from the folder structure and the root attributes, favourites,
// natural order, the bounded, cycle-free walk and stale walks that must never reach the list.

#include "editor/browsers/KivPresetCatalogue.h"
#include "editor/browsers/KivPresetFavorites.h"
#include "editor/browsers/PresetFixtures.h"
#include "model/KivWorkerHold.h"
#include "support/KivEditorTestRig.h"
#include "support/KivHeldWork.h"
#include "support/KivWithoutReadRight.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace PresetFixtures;

namespace
{
    // Walks the folder and builds its entries with no request to stop. Truncation and the reported
    // problems are discarded.
    juce::Array<KivPresetEntry> catalogueOf (const juce::File& folder, const juce::StringArray& keys = {})
    {
        bool truncated = false;
        juce::StringArray problems;
        const auto files = KivPresetCatalogue::findPresetFiles (folder, "kivbeat", [] { return false; }, truncated);
        return KivPresetCatalogue::buildEntries (files, folder, keys, [] { return false; }, problems);
    }

    // Returns the first entry with the given name, or nullptr when there is none.
    const KivPresetEntry* findByName (const juce::Array<KivPresetEntry>& entries, const juce::String& name)
    {
        for (auto& e : entries)
            if (e.name == name)
                return &e;
        return nullptr;
    }
}

TEST (KivPresetCatalogue, FolderPartsAndAttributesGiveSoundbankLabelAndTags)
{
    const auto root = makeFolder ("presets");
    writePreset (root, "Top.kivbeat");
    writePreset (root, "Factory/One.kivbeat");
    writePreset (root, "Factory/Drums/Two.kivbeat");
    writePreset (root, "A/B/C/Three.kivbeat");
    writePreset (root, "A/B/C/Bank.kivbeat", "soundbank=\"Mine\" tags=\"x  y\" author=\"Ann\" description=\"d\"");
    writePreset (root, "Factory/Drums/EmptyTags.kivbeat", "tags=\"\" soundbank=\"\"");

    const auto entries = catalogueOf (root);
    ASSERT_EQ (entries.size(), 6);

    struct Case { const char* name; const char* folder; const char* bank; const char* label; juce::StringArray tags; const char* key; };
    // The key is soundbank, first tag and name joined by single spaces. So "A/B/C/Three" gives "A
    // B C Three", and a preset at the root gives "  Top". The attributes override the folder
    // parts: "x  y" splits into x, an empty tag and y. An empty tags attribute yields no tags,
    // while an empty soundbank attribute falls back to the folder name.
    const Case cases[] = {
        { "Top", ".", "", "", { "" }, "  Top" },
        { "One", "Factory", "Factory", "Factory", { "" }, "Factory  One" },
        { "Two", "Factory/Drums", "Factory", "Factory", { "Drums" }, "Factory Drums Two" },
        { "Three", "A/B/C", "A B", "B", { "C" }, "A B C Three" },
        { "Bank", "A/B/C", "Mine", "Mine", { "x", "", "y" }, "Mine x Bank" },
        { "EmptyTags", "Factory/Drums", "Factory", "Factory", {}, "Factory  EmptyTags" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* e = findByName (entries, c.name);
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (e->folder, c.folder);
        EXPECT_EQ (e->soundbank, c.bank);
        EXPECT_EQ (e->soundbankLabel, c.label);
        EXPECT_EQ (e->tags, c.tags);
        EXPECT_EQ (e->getFavoriteKey(), c.key);
    }

    EXPECT_EQ (findByName (entries, "Bank")->author, "Ann");
    EXPECT_EQ (findByName (entries, "Bank")->description, "d");
}

TEST (KivPresetCatalogue, NaturalOrderIgnoringCaseAndIndexes)
{
    const auto root = makeFolder ("presets");
    // Numbers compare by value, so "kit 10" follows "kit 3". Case is ignored in names and in the
    // extension: notes.txt is left out but Loud.KIVBEAT is listed.
    for (auto name : { "kit 10", "Kit 2", "KIT 1", "kit 3" })
        writePreset (root, juce::String (name) + ".kivbeat");
    writePreset (root, "notes.txt");
    writePreset (root, "Loud.KIVBEAT");

    const auto entries = catalogueOf (root);
    juce::StringArray names;
    for (int i = 0; i < entries.size(); ++i)
    {
        // Each index is the entry's position after sorting.
        EXPECT_EQ (entries[i].index, i);
        names.add (entries[i].name);
    }

    EXPECT_EQ (names, (juce::StringArray { "KIT 1", "Kit 2", "kit 3", "kit 10", "Loud" }));
}

TEST (KivPresetCatalogue, FavouriteKeysMatchIgnoringCase)
{
    const auto root = makeFolder ("presets");
    writePreset (root, "Factory/Drums/Kick.kivbeat");
    writePreset (root, "Factory/Drums/Snare.kivbeat");
    // Keys are compared ignoring case, and a key with no matching preset ("gone preset") is simply
    // unused.
    root.getChildFile ("favorite.txt").replaceWithText ("factory drums kick\r\ngone preset");

    const auto entries = catalogueOf (root, KivPresetFavorites::readKeys (root));
    EXPECT_TRUE (findByName (entries, "Kick")->isFavorite);
    EXPECT_FALSE (findByName (entries, "Snare")->isFavorite);

    ASSERT_TRUE (KivPresetFavorites::writeKeys (root, { "A", "B" }).wasOk());
    // Keys are joined with CRLF and no line ending follows the last.
    EXPECT_EQ (root.getChildFile ("favorite.txt").loadFileAsString(), "A\r\nB");
}

// With no presets folder (the music and home folders cannot be used for their names, and no
// preset is loaded) there is no favourites file: the child of an empty folder would be
// "/favorite.txt", a file of the root that is nobody's favourites.
TEST (KivPresetCatalogue, NoPresetsFolderHasNoFavouritesFileNotEvenAtTheRoot)
{
    ASSERT_EQ (KivPresetFavorites::getFile (juce::File()).getFullPathName(), juce::String());
    EXPECT_TRUE (KivPresetFavorites::readKeys (juce::File()).isEmpty());
    // Writing with no folder reports success and writes nothing.
    EXPECT_TRUE (KivPresetFavorites::writeKeys (juce::File(), { "A" }).wasOk()) << "there is no favourite to keep";
}

// The metadata save's favourites line says why the file could not be written, in the system's
// words as every save does, and the favourites written before are kept. The folder whose rights
// are taken is refused by the kernel also to root (see KivWithoutReadRight: its mode 0 denies
// writing as well as reading).
TEST (KivPresetCatalogue, FavouritesThatCannotBeWrittenSayWhyAndKeepTheFileBefore)
{
    const auto root = makeFolder ("presets");
    const auto plainFile = root.getChildFile ("plain");
    // A plain file used as the folder makes the favourites path run through a non-folder.
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
    const auto locked = root.getChildFile ("Locked");
    ASSERT_TRUE (locked.createDirectory());
    // These favourites are written before the rights are taken, so the failed write can be checked
    // for leaving them intact.
    ASSERT_TRUE (KivPresetFavorites::writeKeys (locked, { "Before" }).wasOk());

    const auto toldFor = [] (const juce::File& folder, const juce::String& why)
    {
        return "The favourites could not be saved to " + KivPresetFavorites::getFile (folder).getFullPathName() + ": " + why;
    };

    EXPECT_EQ (KivPresetFavorites::writeKeys (plainFile, { "A" }).getErrorMessage(), toldFor (plainFile, "a part of the path is not a folder"));

    juce::Result written = juce::Result::ok();
    // The returned text is empty only when the folder could be refused. Otherwise it says why not,
    // and the test is skipped.
    const auto whyNot = KivWithoutReadRight::runInWholeProcess (locked, [&] { written = KivPresetFavorites::writeKeys (locked, { "A", "B" }); });

    if (whyNot.isNotEmpty())
        GTEST_SKIP() << "No user here is refused the folder: " << whyNot;

    EXPECT_EQ (written.getErrorMessage(), toldFor (locked, "the folder may not be written to (no permission)"));
    // The failed write leaves the earlier keys readable.
    EXPECT_EQ (KivPresetFavorites::readKeys (locked), juce::StringArray ("Before"));
}

TEST (KivPresetCatalogue, DamagedFilesAreListedByTheirFolder)
{
    const auto root = makeFolder ("presets");
    // These files are an empty one, text that is no document and raw bytes, plus one valid preset
    // whose tags use escaped characters.
    root.getChildFile ("Bank/Tag/Empty.kivbeat").create();
    root.getChildFile ("Bank/Tag/Broken.kivbeat").replaceWithText ("just text, no document");
    root.getChildFile ("Bank/Tag/Binary.kivbeat").replaceWithData ("\xff\xfe\x00\x01", 4);
    writePreset (root, "Bank/Tag/Odd.kivbeat", "tags=\"&lt;b&gt; &#233;\"");

    bool truncated = false;
    juce::StringArray problems;
    const auto files = KivPresetCatalogue::findPresetFiles (root, "kivbeat", [] { return false; }, truncated);
    const auto entries = KivPresetCatalogue::buildEntries (files, root, {}, [] { return false; }, problems);

    ASSERT_EQ (entries.size(), 4);
    // Each damaged file adds one problem, yet still gets an entry labelled from its folders.
    EXPECT_EQ (problems.size(), 3) << problems.joinIntoString ("\n");
    for (const auto& e : entries)
    {
        EXPECT_EQ (e.soundbankLabel, "Bank");
        if (e.name != "Odd")
            EXPECT_EQ (e.tags, juce::StringArray { "Tag" });
    }
    // The escaped tag text comes back decoded.
    EXPECT_EQ (findByName (entries, "Odd")->getTagText(), juce::String ("<b> ") + juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")));
}

TEST (KivPresetCatalogue, WalkFollowsNoLinkCyclesAndSkipsHiddenFolders)
{
    const auto root = makeFolder ("presets");
    writePreset (root, "A/One.kivbeat");
    writePreset (root, ".hidden/Secret.kivbeat");
    writePreset (root, ".HiddenFile.kivbeat");
    // A/loop points back to the root, forming a cycle, and "again" is a second path to A. One must
    // still appear once only.
    ASSERT_EQ (::symlink (root.getFullPathName().toRawUTF8(), root.getChildFile ("A/loop").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (root.getChildFile ("A").getFullPathName().toRawUTF8(), root.getChildFile ("again").getFullPathName().toRawUTF8()), 0);

    const auto entries = catalogueOf (root);
    juce::StringArray names;
    for (auto& e : entries) names.add (e.name);
    names.sort (true);
    // The hidden folder's preset is skipped, while the hidden file at the root is listed.
    EXPECT_EQ (names, (juce::StringArray { ".HiddenFile", "One" }));
}

TEST (KivPresetCatalogue, WalkStopsWhenAskedAndAtItsDepthBound)
{
    const auto root = makeFolder ("presets");
    auto deep = root;
    // The preset is nested three levels past maxDepth, so the walk finds only Top and reports
    // truncation.
    for (int i = 0; i < KivPresetCatalogue::maxDepth + 3; ++i)
        deep = deep.getChildFile ("d" + juce::String (i));
    writePreset (deep, "Deep.kivbeat");
    writePreset (root, "Top.kivbeat");

    bool truncated = false;
    EXPECT_EQ (KivPresetCatalogue::findPresetFiles (root, "kivbeat", [] { return false; }, truncated).size(), 1);
    EXPECT_TRUE (truncated);

    // A stop request answered at once yields nothing, and so does a missing root.
    EXPECT_TRUE (KivPresetCatalogue::findPresetFiles (root, "kivbeat", [] { return true; }, truncated).isEmpty());
    EXPECT_TRUE (KivPresetCatalogue::findPresetFiles (root.getChildFile ("missing"), "kivbeat", [] { return false; }, truncated).isEmpty());
}

TEST (KivPresetCatalogue, OnlyTheNewestWalksResultIsHandedOver)
{
    const auto first = makeFolder ("first");
    const auto second = makeFolder ("second");
    // 300 presets make the first walk long, so the second start overtakes it.
    for (int i = 0; i < 300; ++i)
        writePreset (first, "Bank/Tag/P" + juce::String (i) + ".kivbeat");
    writePreset (second, "Only.kivbeat");

    std::atomic<int> finished { 0 };
    KivPresetCatalogue catalogue ([&] { ++finished; });
    catalogue.start (first, "kivbeat", {});
    // start returns the generation of its walk, and the handed-over result carries that
    // generation.
    const int newest = catalogue.start (second, "kivbeat", {});

    KivPresetCatalogue::Result result;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return catalogue.takeResult (result); }));
    EXPECT_EQ (result.generation, newest);
    ASSERT_EQ (result.entries.size(), 1);
    EXPECT_EQ (result.entries[0].name, "Only");
    // A result is taken only once, and the stale first walk never produces one.
    EXPECT_FALSE (catalogue.takeResult (result));
}

// A walk still running when the browser goes is asked to end and waited for: the catalogue's
// destructor returns only after the walk has returned by itself; its thread is never killed.
TEST (KivPresetCatalogue, AWalkStillRunningWhenTheCatalogueGoesIsWaitedFor)
{
    KivThreadKillWatch kills;
    KivHeldWork work;
    // The hold parks the catalogue's worker until it is asked to end. This ensures the reset
    // happens while a walk is still running.
    const KivWorkerHold<KivPresetCatalogue>::Scoped hold ([&work] (const auto& askedToEnd) { work.hold (askedToEnd); });
    auto catalogue = std::make_unique<KivPresetCatalogue> ([] {});

    stopWithWorkHeld (work,
                      [&] { catalogue->start (juce::File::getSpecialLocation (juce::File::tempDirectory), "kivbeat", {}); },
                      [&] { catalogue.reset(); });

    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}
