#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/platform/KivBoundedRandom.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivConstants.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/KivEditorTestRig.h"
#include "support/StrayByteNames.h"
#include "KivShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    using namespace KivShellTestSupport;

    struct Item { int id; juce::String text; bool enabled; bool ticked; };

    std::vector<Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
        }

        return items;
    }

    struct OptionsMenu : public ::testing::Test
    {
        OptionsMenu() { rig.openEditor(); }
        KivPopupMenu& menu() { return *rig.content().optionsMenu; }
        KivCore& core() { return *rig.core; }
        Params& params() { return core().getParams(); }

        bool loaded (int pad, int mapping)
        {
            return KivEditorTestRig::waitUntil ([&] { return core().getSampler().getMapping (pad, mapping).loadedSample.load() != nullptr; });
        }

        ~OptionsMenu() override { closeAlerts (rig); }

        KivEditorTestRig rig;
    };
}

TEST_F (OptionsMenu, ItemsOrderEnabledAndTickedStatesFollowTheKit)
{
    const std::vector<std::pair<int, juce::String>> expected {
        { 2, "Load Init Preset" }, { 6, "Load Default Preset" }, { 8, "Set general MIDI drum names" },
        { 9, "Lock MIDI note mapping" }, { 10, "Lock PAD names" }, { 13, "Lock PAD outputs" },
        { 11, "Assign sequenced outputs to first 16 pads " }, { 12, "Random all samples" }, { 5, "Set Default Preset" },
        { 3, "Reload Samples" }, { 4, "Copy Samples to Preset Directory ()" }, { 7, "Copy Samples to Directory..." },
    };

    auto items = itemsOf (menu().showMenu());
    ASSERT_EQ (items.size(), expected.size());

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, expected[i].first);
        EXPECT_EQ (items[i].text, expected[i].second);
        EXPECT_EQ (items[i].enabled, items[i].id != 6 && items[i].id != 4) << items[i].text;
        EXPECT_FALSE (items[i].ticked) << items[i].text;
    }

    // Each lock item inverts its flag; the next opening shows the ticks.
    for (int id : { 9, 10, 13 })
        menu().optionsMenuCallback (id);

    menu().optionsMenuCallback (0);
    EXPECT_TRUE (params().lockMidiNoteMapping && params().lockPadNames && params().lockPadOutputs);

    const auto folder = makeFolder ("kit");
    ASSERT_TRUE (core().savePreset (folder.getChildFile ("Rock.kivbeat").getFullPathName()).wasOk());
    ASSERT_TRUE (core().saveDefaultPreset().wasOk());

    for (const auto& item : itemsOf (menu().showMenu()))
    {
        EXPECT_EQ (item.ticked, item.id == 9 || item.id == 10 || item.id == 13) << item.text;
        EXPECT_TRUE (item.enabled) << item.text;

        if (item.id == 4)
            EXPECT_EQ (item.text, "Copy Samples to Preset Directory (Rock.kivbeat)");
    }
}

TEST_F (OptionsMenu, SequencedOutputsGiveTheFirstSixteenPadsTheirOwnOutputEvenWhenLocked)
{
    params().lockPadOutputs = true;
    menu().optionsMenuCallback (11);

    struct Case { int pad; float output; };

    for (auto c : { Case { 0, 0.0f }, Case { 5, 5.0f }, Case { 15, 15.0f }, Case { 20, 15.0f }, Case { 63, 15.0f } })
        EXPECT_FLOAT_EQ (params().getParameterRealValue (makePadParameterId (KivConstants::PadStem::output, c.pad)), c.output) << c.pad;
}

TEST_F (OptionsMenu, RandomSamplesStayInTheirFoldersKeepLonelySamplesAndUndoInOneStep)
{
    const auto crowded = makeFolder ("crowded");
    const auto lonely = makeFolder ("lonely");
    juce::StringArray crowdedPaths;

    for (auto name : { "a.wav", "b.wav", "c.wav", "d.wav" })
        crowdedPaths.add (writeTone (crowded, name).getFullPathName());

    crowded.getChildFile ("notes.txt").replaceWithText ("not audio");
    const auto solo = writeTone (lonely, "solo.wav").getFullPathName();

    // The loads are held throughout, as on a machine too busy to start them: the live mappings
    // never get their files, and every pick must start from the file asked for.
    auto& sampler = core().getSampler();
    sampler.holdLoadingJobs();
    struct ReleaseAtExit
    {
        KivSampler& held;
        ~ReleaseAtExit() { held.releaseLoadingJobs(); }
    } releaseAtExit { sampler };

    params().undoManager.beginNewTransaction();
    params().setSamplePath (0, 0, crowdedPaths[0], false, true, true, true);
    params().setSamplePath (1, 0, solo, false, true, true, true);
    params().setSamplePath (2, 5, crowdedPaths[1], false, true, true, true);
    params().clearUndoHistory();

    KivBoundedRandom::seed (17);
    bool changedOnce = false;

    for (int round = 0; round < 8; ++round)
    {
        menu().optionsMenuCallback (12);
        const auto path = core().getSamplePath (0, 0);
        EXPECT_TRUE (crowdedPaths.contains (path)) << path;
        changedOnce |= path != crowdedPaths[0];
        EXPECT_EQ (core().getSamplePath (1, 0), solo);
        EXPECT_EQ (core().getSamplePath (2, 5), crowdedPaths[1]);   // mappings above the fourth are left alone
        EXPECT_TRUE (core().getSamplePath (3, 0).isEmpty());

        core().undo();
        EXPECT_EQ (core().getSamplePath (0, 0), crowdedPaths[0]);
    }

    EXPECT_TRUE (changedOnce);
    EXPECT_TRUE (sampler.getMapping (0, 0).path.isEmpty()) << "no load started while held";
}

TEST_F (OptionsMenu, CopyingSamplesReportsFailuresAndCopiesIntoAChosenFolder)
{
    // No preset file yet: the copy beside it fails and says so.
    menu().optionsMenuCallback (4);
    auto messages = core().takeUserMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages.front().title, KivPopupMenu::copyFailedTitle);
    EXPECT_EQ (closeAlerts (rig), 1) << "the failure shows one alert";

    const auto source = makeFolder ("source");
    const auto target = makeFolder ("target");
    params().setSamplePath (0, 0, writeTone (source, "kick.wav").getFullPathName(), false, true, true, true);
    ASSERT_TRUE (loaded (0, 0));

    KivFileChooserRequest asked;
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest& request)
    {
        asked = request;
        return juce::Array<juce::File> { target };
    });

    menu().optionsMenuCallback (7);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return target.findChildFiles (juce::File::findFiles, true, "kick.wav").size() == 1; }));
    EXPECT_EQ (asked.title, "Please choose directory");
    EXPECT_EQ (asked.startFolder, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    EXPECT_TRUE (core().takeUserMessages().empty());
}

TEST_F (OptionsMenu, ReloadSamplesLetsTheMissingSamplesPanelShowAgainAndInitKeepsThePresetPath)
{
    params().missingSamplesDismissed = true;
    menu().optionsMenuCallback (3);
    EXPECT_FALSE (params().missingSamplesDismissed);

    const auto folder = makeFolder ("init");
    const auto file = folder.getChildFile ("Kept.kivbeat");
    ASSERT_TRUE (core().savePreset (file.getFullPathName()).wasOk());
    menu().optionsMenuCallback (2);
    EXPECT_EQ (core().getPresetName(), "Default");
    EXPECT_EQ (core().getPresetPath(), file.getFullPathName());
}

// "Random all samples" in a folder that also holds names that are not UTF-8 (JUCE's listing of
// it wrote past its block): such a name, which no kit can keep, is never the pick. The folder holds
// one sample besides the pad's own take, which is hidden and so outside the list the step counts
// in: from outside it, every offset lands on the one sample, so each use must bring it to each of
// the four mappings. Had the step counted the 64 stray names too, nearly every offset would land
// on one of them, which the kit refuses, and the mapping would keep its take.
TEST_F (OptionsMenu, RandomSamplesPassOverNamesThatAreNotUtf8)
{
    const auto pack = makeFolder ("stray pack");
    const auto sample = writeTone (pack, "a.wav").getFullPathName();
    const auto take = writeTone (pack, ".take.wav").getFullPathName();
    juce::MemoryBlock wav;
    ASSERT_TRUE (juce::File (sample).loadFileAsData (wav));

    for (const auto& name : StrayByteNames::many (64))
        ASSERT_TRUE (StrayByteNames::write (pack, name, wav)) << name;

    ASSERT_TRUE (StrayByteNames::makeFolder (pack, "D\xe9mo kit"));
    KivBoundedRandom::seed (5);

    for (int round = 0; round < 3; ++round)
    {
        for (int m = 0; m < 4; ++m)
            params().setSamplePath (0, m, take, false, true, true, true);

        params().clearUndoHistory();
        menu().optionsMenuCallback (12);

        for (int m = 0; m < 4; ++m)
            EXPECT_EQ (core().getSamplePath (0, m), sample) << "round " << round << ", mapping " << m;
    }

    EXPECT_TRUE (core().takeUserMessages().empty());
}
