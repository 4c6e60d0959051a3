/*
 * Tests of the editor's toolbar inside a whole editor opened by the test rig. They cover where the
 * preset bar and its buttons sit, which panel the document button and the gear open, how the
 * preset name follows loads and saves, saving through a file chooser whose answer a ScopedAnswerer
 * gives in place of a dialog, stepping presets with the arrows, and undo and redo. Each test gets
 * its own rig from the Toolbar fixture, which opens the editor at the size the asserted bounds are
 * measured at and closes any alert left open on teardown. Problems the processor reports are
 * gathered by waitForMessages, which also expects an alert box to have shown them.
 */
#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "engine/Engine.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"
#include "KivShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    using namespace KivShellTestSupport;

    // Polls the core until at least one user message has come, then closes the alert boxes and
    // expects at least one to have been open. If the wait gives up, the vector comes back empty,
    // so callers assert on it before reading its front.
    std::vector<KivUserMessage> waitForMessages (KivEditorTestRig& rig)
    {
        // Messages are collected here across polls, so none taken in an earlier pass is lost.
        std::vector<KivUserMessage> messages;
        KivEditorTestRig::waitUntil ([&]
        {
            for (auto& m : rig.core->takeUserMessages())
                messages.push_back (m);
            return ! messages.empty();
        });
        // A problem the processor reports must reach the player as a box as well as a message;
        // closing it also keeps the editor free of that box for the rest of the test.
        EXPECT_GT (closeAlerts (rig), 0) << "a reported problem shows an alert";
        return messages;
    }

    // Fixture giving each test a fresh rig with the editor already open.
    struct Toolbar : public ::testing::Test
    {
        // The pixel bounds asserted in the tests below hold only at this 1400 by 1002 size.
        Toolbar() { rig.openEditor().setSize (1400, 1002); }
        ToolbarComponent& toolbar() { return *rig.content().toolbar; }
        PresetComponent& bar() { return *toolbar().presetBar; }
        KivCore& core() { return *rig.core; }

        // Closes any alert a test left open before the rig, and with it the editor, is destroyed.
        ~Toolbar() override { closeAlerts (rig); }

        KivEditorTestRig rig;
    };
}

TEST_F (Toolbar, ThePresetAreaSitsAtItsPlaceAndMovesWithTheBrowserColumn)
{
    using R = juce::Rectangle<int>;
    // The right arrow's bounds are relative to the bar: 246 + 26 = 272, the bar's width, so it
    // sits at the bar's right end.
    EXPECT_EQ (bar().getBounds(), R (550, 6, 272, 26));
    EXPECT_EQ (toolbar().saveButton->getBounds(), R (857, 2, 34, 34));
    EXPECT_EQ (toolbar().undoButton->getBounds(), R (898, 4, 25, 30));
    EXPECT_EQ (toolbar().redoButton->getBounds(), R (926, 4, 25, 30));
    EXPECT_EQ (toolbar().fileButton->getBounds(), R (827, 4, 30, 30));
    EXPECT_TRUE (toolbar().fileButton->isShowing());
    EXPECT_EQ (bar().rightArrow.getBounds(), R (246, 0, 26, 26));

    // The column starts shown, so this click hides it. Everything in the row then moves 284 pixels
    // left: the bar from 550 to 266, the file button from 827 to 543, redo from 926 to 642.
    rig.click (rig.content().topBar->browserToggle);
    EXPECT_EQ (bar().getBounds(), R (266, 6, 272, 26));
    EXPECT_EQ (toolbar().fileButton->getBounds(), R (543, 4, 30, 30));
    EXPECT_EQ (toolbar().redoButton->getBounds(), R (642, 4, 25, 30));
}

// The document button beside the preset bar shows the preset browser and hides it again; the
// gear, in the free part of the row between the MIDI menu and the speaker, shows the settings.
// Each click lands on the button under the mouse, with the browser column shown and hidden.
TEST_F (Toolbar, TheDocumentButtonAndTheGearEachOpenTheirOwnPanel)
{
    auto& content = rig.content();
    auto& gear = content.topBar->settingsButton;
    auto& document = *toolbar().fileButton;
    // Maps the centre of c into the window and asks which component is hit there. The answer is c
    // only if nothing else covers that point, which is what a real click would meet.
    auto underMouse = [&] (juce::Component& c) {
        const auto centre = rig.window().getLocalPoint (&c, c.getLocalBounds().getCentre());
        return rig.window().getComponentAt (centre);
    };

    // The first pass runs with the column as the editor opens; the second hides it first, and the
    // gear then moves from 1195 to 911, the same 284 pixels.
    for (const bool columnShown : { true, false })
    {
        SCOPED_TRACE (columnShown ? "browser column shown" : "browser column hidden");

        if (! columnShown)
            rig.click (content.topBar->browserToggle);

        ASSERT_EQ (content.isBrowserShown(), columnShown);
        EXPECT_EQ (gear.getBounds(), columnShown ? juce::Rectangle<int> (1195, 5, 27, 27) : juce::Rectangle<int> (911, 5, 27, 27));
        // The gear must stay in the gap between the MIDI menu and the speaker in both layouts.
        EXPECT_GT (gear.getX(), content.topBar->midiMenu.getRight());
        EXPECT_LT (gear.getRight(), content.topBar->speaker.getX());
        EXPECT_EQ (underMouse (gear), &gear);
        EXPECT_EQ (underMouse (document), &document);

        // The preset browser fills the whole content area, yet the document button must stay above
        // it so the same button can close it again.
        rig.click (document);
        EXPECT_TRUE (toolbar().isPresetBrowserShown());
        EXPECT_TRUE (toolbar().presetBrowser->isShowing());
        EXPECT_EQ (toolbar().presetBrowser->getBounds(), content.getLocalBounds());
        EXPECT_FALSE (content.settingsPanel->isShowing());
        EXPECT_EQ (underMouse (document), &document) << "the button stays above the panel it shows";

        rig.click (document);
        EXPECT_FALSE (toolbar().isPresetBrowserShown());
        EXPECT_FALSE (toolbar().presetBrowser->isShowing());

        // Opening the settings closes the preset browser, or leaves it closed; the panel is then
        // closed directly, so the next pass starts with neither panel shown.
        rig.click (gear);
        EXPECT_TRUE (content.settingsPanel->isShowing());
        EXPECT_FALSE (toolbar().isPresetBrowserShown());
        content.settingsPanel->close();
        EXPECT_FALSE (content.settingsPanel->isShowing());
    }
}

TEST_F (Toolbar, TheNameStartsAsDefaultAndFollowsLoadsAndSaves)
{
    EXPECT_EQ (bar().getShownName(), "Default");

    const auto folder = makeFolder ("named");
    // Saving renames the shown preset, but the bar learns of it later, so the test waits for the
    // name.
    ASSERT_TRUE (core().savePreset (folder.getChildFile ("Brushes.kivbeat").getFullPathName()).wasOk());
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return bar().getShownName() == "Brushes"; }));

    core().loadInitPreset (false);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return bar().getShownName() == "Default"; }));
}

TEST_F (Toolbar, SavingThroughTheChooserAppendsTheExtensionOnlyWhenMissing)
{
    // Each case gives the name the chooser answers, the file that must appear, and the name the
    // bar must then show.
    struct Case { const char* chosen; const char* written; const char* shownName; };
    // Only a missing ".kivbeat" extension is appended: "Kit.txt" becomes "Kit.txt.kivbeat".
    // "Loud.KIVBEAT" is kept as it is, so the check ignores case, and the bar drops just that
    // extension.
    const Case cases[] {
        { "Kit", "Kit.kivbeat", "Kit" },
        { "Kit.txt", "Kit.txt.kivbeat", "Kit.txt" },
        { "Loud.KIVBEAT", "Loud.KIVBEAT", "Loud" },
    };

    for (const auto& c : cases)
    {
        const auto folder = makeFolder ("save");
        KivFileChooserRequest asked;
        // Stands in for the dialog: it records what was asked and answers with the chosen file as
        // if the player had picked it.
        KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest& request)
        {
            asked = request;
            return juce::Array<juce::File> { folder.getChildFile (c.chosen) };
        });

        // The file is written after the click returns, so the test waits for it to exist.
        rig.click (*toolbar().saveButton);
        const auto written = folder.getChildFile (c.written);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return written.existsAsFile(); })) << c.chosen;

        EXPECT_EQ (asked.title, "Save preset.");
        EXPECT_EQ (asked.requiredExtension, ".kivbeat") << "the dialog asks before overwriting the name with it";
        EXPECT_NE (asked.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
        // Exactly one file in the folder shows that no second file was written beside the appended
        // name.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << c.chosen;
        // The folder of a successful save is remembered under this key.
        EXPECT_EQ (core().getProperties().getValue ("PreviousSampleSavePathKey", {}), folder.getFullPathName());
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return bar().getShownName() == c.shownName; })) << c.chosen;

        // The file is a kit the processor loads back.
        core().loadInitPreset (false);
        // Loading the init preset first makes sure the path checked next comes from this load and
        // not from the save.
        core().loadPreset (written.getFullPathName());
        EXPECT_EQ (core().getPresetPath(), written.getFullPathName());
        // No user message means the written file loaded without a problem.
        EXPECT_TRUE (core().takeUserMessages().empty()) << c.chosen;
    }
}

TEST_F (Toolbar, TheChooserStartsBesideTheCurrentPresetElseInTheRememberedFolder)
{
    const auto first = makeFolder ("first");
    const auto second = makeFolder ("second");
    juce::File proposed;
    juce::File answer = second.getChildFile ("Moved");
    KivFileChoosers::ScopedAnswerer answerer ([&] (const KivFileChooserRequest& request)
    {
        proposed = request.startFolder;
        return juce::Array<juce::File> { answer };
    });

    // With a current preset on disk, the chooser is proposed that preset's own file.
    ASSERT_TRUE (core().savePreset (first.getChildFile ("Start.kivbeat").getFullPathName()).wasOk());
    rig.click (*toolbar().saveButton);
    // The answer "Moved" has no extension, so ".kivbeat" is appended.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return second.getChildFile ("Moved.kivbeat").existsAsFile(); }));
    EXPECT_EQ (proposed, first.getChildFile ("Start.kivbeat"));

    // The current preset's file is gone: the folder of the last save is proposed.
    ASSERT_TRUE (second.getChildFile ("Moved.kivbeat").deleteFile());
    answer = second.getChildFile ("Again");
    rig.click (*toolbar().saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return second.getChildFile ("Again.kivbeat").existsAsFile(); }));
    // The current preset's file is gone, so the chooser proposes the last saved file in the
    // remembered folder, even though that file no longer exists either.
    EXPECT_EQ (proposed, second.getChildFile ("Moved.kivbeat"));
}

TEST_F (Toolbar, AFailedSaveIsReportedAndChangesNeitherNameNorPresetNorRememberedFolder)
{
    const auto folder = makeFolder ("good");
    const auto good = folder.getChildFile ("Good.kivbeat");
    ASSERT_TRUE (core().savePreset (good.getFullPathName()).wasOk());
    // Sets the remembered folder explicitly so the test can check that a failed save leaves it
    // unchanged.
    core().getProperties().setValue ("PreviousSampleSavePathKey", folder.getFullPathName());
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return bar().getShownName() == "Good"; }));

    // A folder carrying a preset's name makes the save fail, because a directory already stands at
    // the target path.
    folder.getChildFile ("IsAFolder.kivbeat").createDirectory();
    // The first answer has missing parent folders; the check at the end of the loop shows the save
    // does not create them.
    const juce::File answers[] { folder.getChildFile ("missing/sub/Kit.kivbeat"), folder.getChildFile ("IsAFolder.kivbeat") };

    for (const auto& chosen : answers)
    {
        KivFileChoosers::ScopedAnswerer answerer ([&] (const KivFileChooserRequest&) { return juce::Array<juce::File> { chosen }; });
        rig.click (*toolbar().saveButton);

        const auto messages = waitForMessages (rig);
        ASSERT_FALSE (messages.empty()) << chosen.getFullPathName();
        EXPECT_EQ (messages.front().title, "KIV-Beat: Preset not saved");
        EXPECT_EQ (core().getPresetPath(), good.getFullPathName());
        EXPECT_EQ (core().getPresetName(), "Good");
        EXPECT_EQ (bar().getShownName(), "Good");
        EXPECT_EQ (core().getProperties().getValue ("PreviousSampleSavePathKey", {}), folder.getFullPathName());
        EXPECT_FALSE (folder.getChildFile ("missing").exists());
    }
}

TEST_F (Toolbar, ACancelledChooserChangesNothing)
{
    bool asked = false;
    // An empty answer is how the chooser reports a cancel.
    KivFileChoosers::ScopedAnswerer counting ([&] (const KivFileChooserRequest&) { asked = true; return juce::Array<juce::File>(); });
    rig.click (*toolbar().saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return asked; }));
    // Runs any messages the cancel posted, so the checks below see everything it did.
    KivEditorTestRig::deliverPending();

    EXPECT_TRUE (core().getPresetPath().isEmpty());
    EXPECT_TRUE (core().getProperties().getValue ("PreviousSampleSavePathKey", {}).isEmpty());
}

TEST_F (Toolbar, TheArrowsStepThroughTheListingOnePresetPerClickAndNeverOpenTheMenu)
{
    const auto folder = makeFolder ("listing");

    // The names are chosen so that an order by plain text would put a10 before a2; the steps below
    // expect a1, a2, a10.
    for (auto name : { "a1", "a2", "a10" })
        ASSERT_TRUE (core().savePreset (folder.getChildFile (juce::String (name) + ".kivbeat").getFullPathName()).wasOk());

    core().loadPreset (folder.getChildFile ("a1.kivbeat").getFullPathName());
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return bar().getShownName() == "a1"; }));

    struct Step { bool right; const char* expected; };
    // Stepping past either end stays on the last or first preset: right from a10 gives a10 again,
    // left from a1 gives a1.
    const Step steps[] { { true, "a2" }, { true, "a10" }, { true, "a10" }, { false, "a2" }, { false, "a1" }, { false, "a1" } };

    for (const auto& step : steps)
    {
        auto& arrow = step.right ? bar().rightArrow : bar().leftArrow;
        // The step runs on the engine's timer while the button is held, as it does for a player;
        // only then could a release that stepped again be told apart from the press.
        rig.input().press (arrow);
        EXPECT_TRUE (arrow.getToggleState());
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! core().getEngine().isPresetStepPending(); }));
        rig.input().release (arrow);
        EXPECT_FALSE (arrow.getToggleState());

        // The release reached the parameter before release() returned: a second step would now
        // wait for the engine's timer or be loading; the bar shows the processor's name once its
        // own timer ran after that.
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] {
            return ! core().getEngine().isPresetStepPending() && ! core().getSampler().isLoading()
                && ! core().hasPadsToRead() && bar().getShownName() == core().getPresetName();
        }));
        EXPECT_EQ (juce::File (core().getPresetPath()).getFileNameWithoutExtension(), step.expected);
        EXPECT_EQ (bar().getShownName(), step.expected);
        // False means no popup menu was open, so an arrow press never opens the options menu.
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    }
}

TEST_F (Toolbar, SteppingOntoADamagedPresetReportsItAndKeepsTheKit)
{
    const auto folder = makeFolder ("damaged");
    ASSERT_TRUE (core().savePreset (folder.getChildFile ("a.kivbeat").getFullPathName()).wasOk());
    // An unclosed XML element, so loading b fails.
    folder.getChildFile ("b.kivbeat").replaceWithText ("<kivbeat version=\"13\"><unclosed");
    core().loadPreset (folder.getChildFile ("a.kivbeat").getFullPathName());
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return bar().getShownName() == "a"; }));
    // Drains the messages left by the setup, so only those from the step are counted.
    core().takeUserMessages();

    // The right arrow steps from a onto the damaged b.
    rig.click (bar().rightArrow);
    const auto messages = waitForMessages (rig);
    ASSERT_FALSE (messages.empty());
    EXPECT_EQ (messages.front().title, "KIV-Beat: Preset not loaded");
    // The failed load leaves both the current path and the shown name on the preset that was
    // loaded before.
    EXPECT_EQ (core().getPresetPath(), folder.getChildFile ("a.kivbeat").getFullPathName());
    EXPECT_EQ (bar().getShownName(), "a");
}

TEST_F (Toolbar, APressOnTheNameWithEitherButtonOpensTheOptionsMenu)
{
    // A plain press and a right-button press must each open the menu.
    for (auto modifiers : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) })
    {
        rig.click (bar(), modifiers);
        // True means a menu was open and has been dismissed.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        // Delivers the messages the dismissal posted before the next press.
        KivEditorTestRig::deliverPending();
    }
}

TEST_F (Toolbar, UndoAndRedoButtonsStepTheEditsOncePerClick)
{
    const auto folder = makeFolder ("undo");
    const auto first = writeTone (folder, "one.wav");
    const auto second = writeTone (folder, "two.wav");
    auto& params = core().getParams();

    for (const auto& file : { first, second })
    {
        // Each path change gets its own transaction, so one undo click reverts exactly one of
        // them.
        params.undoManager.beginNewTransaction();
        params.setSamplePath (0, 0, file.getFullPathName(), false, true, true, true);
    }

    ASSERT_EQ (core().getSamplePath (0, 0), second.getFullPathName());

    rig.click (*toolbar().undoButton);
    EXPECT_EQ (core().getSamplePath (0, 0), first.getFullPathName());
    rig.click (*toolbar().undoButton);
    // The second undo goes back to before the first path was set, when the pad had no sample.
    EXPECT_TRUE (core().getSamplePath (0, 0).isEmpty());
    rig.click (*toolbar().redoButton);
    EXPECT_EQ (core().getSamplePath (0, 0), first.getFullPathName());
}
