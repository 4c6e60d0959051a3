// Undo and redo after a kit load, in the real editor: whichever way the kit arrives (the preset
// bar's arrow, the preset browser, the KITS tab, a MIDI program change, the host restoring its
// state on its own thread or on the message thread), undo and redo pressed at once and after the
// load change nothing, and the kit plays. A pad load stays one undo step that gives the whole
// pad back, and edits made after a kit load stay undoable.
#include "../browsers/BrowserTestSupport.h"
#include "KivShellTestSupport.h"

#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/browsers/KivSampleBrowserComponent.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadFile.h"
#include "editor/shell/KivPopupMenu.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivProgramChanges.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

#include <thread>

// Named, not anonymous: the fixture is the base of the tests' classes.
namespace kitloadundo
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;

    // Levels with their own sign and size: the peak of a rendered note tells which file plays.
    constexpr float kickLevel = 0.25f, snareLevel = -0.5f, oldLevel = 0.125f;

    juce::File writeLevel (const juce::File& folder, const juce::String& name, float level)
    {
        auto file = folder.getChildFile (name);
        juce::WavAudioFormat wav;
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, 24000, [level] (int, int) { return level; }),
                                                   rate, 24));
        return file;
    }

    // The two kits of every case: "B New" (pad 0 the kick on mapping 0 and the old file on
    // mapping 1, named "Kick", its volume lowered; pad 1 the snare) is loaded over "A Old" (pad 0
    // the old file, named "Old"), in which the user has just raised pad 0's volume.
    struct KitLoadUndo : public ::testing::Test
    {
        KitLoadUndo()
        {
            kits.createDirectory();
            core().setRateAndBufferSizeDetails (rate, block);
            core().prepareToPlay (rate, block);
            rig.openEditor().setSize (1400, 1002);

            kick = writeLevel (kits, "kick.wav", kickLevel);
            snare = writeLevel (kits, "snare.wav", snareLevel);
            old = writeLevel (kits, "old.wav", oldLevel);

            putSample (0, 0, kick);
            putSample (0, 1, old);
            putSample (1, 0, snare);
            core().getSampler().getPad (0).numMappings = 2;
            core().getSampler().getPad (0).name = "Kick";
            setVolume (0, newKitVolume);
            setVolume (2, newKitVolume);
            EXPECT_TRUE (core().savePreset (newKit.getFullPathName()).wasOk());
            core().getStateInformation (newKitState);
            newKitPeak = notePeak (0);

            core().loadInitPreset (false);
            putSample (0, 0, old);
            core().getSampler().getPad (0).name = "Old";
            EXPECT_TRUE (core().savePreset (oldKit.getFullPathName()).wasOk());
            core().getStateInformation (oldKitState);

            // The user's edit just before the load: in the history, ready to be undone.
            params().undoManager.clearUndoHistory();
            params().undoManager.beginNewTransaction();
            setVolume (0, userVolume);
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return params().undoManager.canUndo(); }));
        }

        ~KitLoadUndo() override { KivShellTestSupport::closeAlerts (rig); }

        KivCore& core() { return *rig.core; }
        Params& params() { return core().getParams(); }
        ToolbarComponent& toolbar() { return *rig.content().toolbar; }

        void putSample (int pad, int mapping, const juce::File& file)
        {
            params().setSamplePath (pad, mapping, file.getFullPathName(), false, true, false, false);
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return plays (pad, mapping, file); }));
        }

        bool plays (int pad, int mapping, const juce::File& file)
        {
            const auto& model = core().getSampler().getMapping (pad, mapping);
            const auto* sample = model.loadedSample.load();
            return sample != nullptr && sample->path == file.getFullPathName() && model.length.load() == sample->getLength();
        }

        void setVolume (int pad, float value)
        {
            auto* volume = params().getParameter (makePadParameterId ("volume", pad));
            ASSERT_NE (volume, nullptr);
            volume->setValueNotifyingHost (volume->convertTo0to1 (value));
        }

        float volume (int pad) { return params().getParameterRealValue (makePadParameterId ("volume", pad)); }

        // The largest sample of a few blocks after a full-velocity note on the pad's own key.
        float notePeak (int pad)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, core().getSampler().getPad (pad).midikey.load(), 1.0f), 0);
            float peak = 0.0f;

            for (int i = 0; i < 8; ++i)
            {
                juce::AudioBuffer<float> buffer (juce::jmax (2, core().getTotalNumOutputChannels()), block);
                buffer.clear();
                core().processBlock (buffer, midi);
                midi.clear();

                for (int s = 0; s < block; ++s)
                    if (std::abs (buffer.getSample (0, s)) > std::abs (peak))
                        peak = buffer.getSample (0, s);
            }

            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            juce::AudioBuffer<float> buffer (juce::jmax (2, core().getTotalNumOutputChannels()), block);
            core().processBlock (buffer, off);
            return peak;
        }

        // Until every pad step and sample load has run and the history has forgotten the load.
        bool waitForTheLoad()
        {
            return KivEditorTestRig::waitUntil ([this]
            {
                return ! core().hasPadsToRead() && ! params().isLoadingKit()
                    && plays (0, 0, kick) && plays (0, 1, old) && plays (1, 0, snare)
                    && ! core().getSampler().hasLoadingJobs();
            });
        }

        void pressUndo() { rig.click (*toolbar().undoButton); }
        void pressRedo() { rig.click (*toolbar().redoButton); }

        // What the new kit holds, after its load and after undo and redo of it.
        void expectTheNewKit()
        {
            EXPECT_EQ (core().getSamplePath (0, 0), kick.getFullPathName());
            EXPECT_EQ (core().getSamplePath (0, 1), old.getFullPathName());
            EXPECT_EQ (core().getSamplePath (1, 0), snare.getFullPathName());
            EXPECT_TRUE (plays (0, 0, kick) && plays (0, 1, old) && plays (1, 0, snare));
            EXPECT_EQ (core().getSampler().getPad (0).name, "Kick");
            EXPECT_EQ (core().getSampler().getPad (0).numMappings.load(), 2);
            EXPECT_NEAR (volume (0), newKitVolume, 1.0e-4f) << "the volume the user set before the load stays gone";
            EXPECT_EQ (core().getPresetName(), "B New");
            EXPECT_NEAR (notePeak (0), newKitPeak, 1.0e-4f) << "pad 0 plays the kick as the kit was saved";
            EXPECT_LT (notePeak (1), -0.05f) << "pad 1 plays the snare";
        }

        // Undo and redo, pressed once the load is over, find nothing.
        void expectNothingToUndoOrRedo()
        {
            EXPECT_FALSE (params().undoManager.canUndo());
            EXPECT_FALSE (params().undoManager.canRedo());
            pressUndo();
            ASSERT_TRUE (waitForTheLoad());
            expectTheNewKit();
            pressRedo();
            ASSERT_TRUE (waitForTheLoad());
            expectTheNewKit();
        }

        static constexpr float newKitVolume = 0.4f, userVolume = 0.9f;

        KivEditorTestRig rig;
        juce::File kits { juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Kits") };
        juce::File oldKit { kits.getChildFile ("A Old.kivbeat") }, newKit { kits.getChildFile ("B New.kivbeat") };
        juce::File kick, snare, old;
        juce::MemoryBlock newKitState, oldKitState;
        float newKitPeak = 0.0f;
    };

    KivFileListEntryComponent* rowNamed (KivFileNavigation& navigation, const juce::String& name)
    {
        for (auto* row : navigation.fileList.rows)
            if (row->file.getFileName() == name)
                return row;

        return nullptr;
    }
}

using kitloadundo::KitLoadUndo;
using kitloadundo::block;
using kitloadundo::rowNamed;

TEST_F (KitLoadUndo, UndoRightAfterEachKindOfKitLoadLeavesTheKitPlaying)
{
    struct Way
    {
        const char* name;
        std::function<void (KitLoadUndo&)> load;
    };

    const Way ways[] {
        { "the preset bar's right arrow", [] (KitLoadUndo& t) {
              t.rig.click (t.toolbar().presetBar->rightArrow); } },
        { "a row of the preset browser", [] (KitLoadUndo& t) {
              t.toolbar().showPresetBrowser();
              auto& panel = *t.toolbar().presetBrowser;
              ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! panel.isListLoading() && panel.table->rows.size() == 2; }));
              for (int row = 0; row < panel.table->rows.size(); ++row)
                  if (panel.table->rows[row].name == "B New")
                      panel.table->getTable().selectRow (row); } },
        { "a double click in the KITS tab", [] (KitLoadUndo& t) {
              auto& browser = *t.rig.content().sampleBrowser;
              browser.setTab (0);
              browser.navigation.changeDirectory (t.kits, {});
              ASSERT_TRUE (browsertest::settle (browser.navigation));
              auto* row = rowNamed (browser.navigation, t.newKit.getFileName());
              ASSERT_NE (row, nullptr);
              t.rig.input().doubleClick (*row); } },
        { "a MIDI program change", [] (KitLoadUndo& t) {
              juce::MidiBuffer midi;
              midi.addEvent (juce::MidiMessage::programChange (1, 1), 0);
              juce::AudioBuffer<float> buffer (juce::jmax (2, t.core().getTotalNumOutputChannels()), block);
              t.core().processBlock (buffer, midi);
              ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return t.core().getPresetName() == "B New"; })); } },
        { "a MIDI program change while the host renders offline", [] (KitLoadUndo& t) {
              // The block loads the kit itself, holding the message thread still meanwhile.
              t.core().setNonRealtime (true);
              auto& ahead = t.core().getProgramChanges();
              ahead.readAhead();
              ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ahead.isReadAheadDone(); }));
              std::atomic<bool> done { false };
              std::thread audio ([&] {
                  juce::MidiBuffer midi;
                  midi.addEvent (juce::MidiMessage::programChange (1, 1), 0);
                  juce::AudioBuffer<float> buffer (juce::jmax (2, t.core().getTotalNumOutputChannels()), block);
                  t.core().processBlock (buffer, midi);
                  done = true;
              });
              EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return done.load(); }));
              audio.join();
              t.core().setNonRealtime (false);
              EXPECT_EQ (t.core().getPresetName(), "B New") << "loaded within the block"; } },
        { "the host restoring its state on the message thread", [] (KitLoadUndo& t) {
              t.core().setStateInformation (t.newKitState.getData(), (int) t.newKitState.getSize()); } },
        { "the host restoring its state on its own thread", [] (KitLoadUndo& t) {
              std::atomic<bool> done { false };
              std::thread host ([&] {
                  t.core().setStateInformation (t.newKitState.getData(), (int) t.newKitState.getSize());
                  done = true;
              });
              EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return done.load(); }));
              host.join(); } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);

        // Each way starts from the old kit with the user's edit in the history.
        core().loadPreset (oldKit.getFullPathName());
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([this] { return ! params().isLoadingKit() && plays (0, 0, old); }));
        params().undoManager.beginNewTransaction();
        setVolume (0, userVolume);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([this] { return params().undoManager.canUndo(); }));

        way.load (*this);

        // The browser covers the toolbar; its close button is the user's way back to undo.
        if (toolbar().isPresetBrowserShown())
            rig.click (toolbar().presetBrowser->closeButton);

        pressUndo();
        ASSERT_TRUE (waitForTheLoad());
        expectTheNewKit();
        expectNothingToUndoOrRedo();

        KivShellTestSupport::closeAlerts (rig);
    }
}

// An SFZ instrument replaces the kit as a preset does: nothing of the import is left to undo.
TEST_F (KitLoadUndo, UndoAfterAnSfzImportLeavesTheInstrumentPlaying)
{
    const auto sfz = kits.getChildFile ("drums.sfz");
    ASSERT_TRUE (sfz.replaceWithText ("<region> sample=kick.wav key=36\n<region> sample=snare.wav key=37\n"));

    auto& browser = *rig.content().sampleBrowser;
    browser.setTab (0);
    browser.navigation.changeDirectory (kits, {});
    ASSERT_TRUE (browsertest::settle (browser.navigation));
    auto* row = rowNamed (browser.navigation, sfz.getFileName());
    ASSERT_NE (row, nullptr);
    rig.input().doubleClick (*row);
    pressUndo();

    const auto imported = [this] {
        return ! params().isLoadingKit() && plays (0, 0, kick) && plays (1, 0, snare) && ! core().getSampler().hasLoadingJobs();
    };
    ASSERT_TRUE (KivEditorTestRig::waitUntil (imported));
    EXPECT_FALSE (params().undoManager.canUndo());
    EXPECT_FALSE (params().undoManager.canRedo());

    pressUndo();
    pressRedo();
    ASSERT_TRUE (KivEditorTestRig::waitUntil (imported));
    EXPECT_EQ (core().getSamplePath (0, 0), kick.getFullPathName());
    EXPECT_EQ (core().getSamplePath (1, 0), snare.getFullPathName());
    EXPECT_EQ (core().getPresetName(), "drums");
    EXPECT_GT (notePeak (0), 0.05f);
    EXPECT_LT (notePeak (1), -0.05f);
}

// The options menu's init preset empties the kit like a load of an empty one: undo brings back
// neither the old kit's settings over the emptied pads nor anything else.
TEST_F (KitLoadUndo, UndoAfterTheInitPresetChangesNothing)
{
    ASSERT_TRUE (params().undoManager.canUndo());
    rig.content().optionsMenu->optionsMenuCallback (2);   // "Load Init Preset"
    pressUndo();
    pressRedo();

    ASSERT_TRUE (KivEditorTestRig::waitUntil ([this] { return ! params().isLoadingKit() && ! core().getSampler().hasLoadingJobs(); }));
    EXPECT_FALSE (params().undoManager.canUndo());
    EXPECT_FALSE (params().undoManager.canRedo());
    pressUndo();

    auto* padVolume = params().getParameter (makePadParameterId ("volume", 0));
    EXPECT_NEAR (volume (0), padVolume->convertFrom0to1 (padVolume->getDefaultValue()), 1.0e-4f);
    EXPECT_TRUE (core().getSamplePath (0, 0).isEmpty());
    EXPECT_TRUE (core().getSampler().getPad (0).name.isEmpty());
    EXPECT_EQ (core().getPresetName(), "Default");
    EXPECT_EQ (notePeak (0), 0.0f);
}

// The host restores a project while a preset's pads are still arriving one per message-loop turn:
// the restored kit wins whole, and neither load leaves anything to undo.
TEST_F (KitLoadUndo, AHostRestoreDuringAPresetsPadStepsLeavesNothingToUndo)
{
    // Pad 2's step of the preset posts the restore: it runs before the next step, with the rest
    // of the preset's pads still queued.
    struct RestoreAfterPadTwo : public juce::AudioProcessorParameter::Listener
    {
        KitLoadUndo& test;
        bool padsWereQueued = false, posted = false;

        explicit RestoreAfterPadTwo (KitLoadUndo& t) : test (t) {}

        void parameterValueChanged (int, float) override
        {
            if (posted || ! test.core().hasPadsToRead())
                return;

            posted = true;
            juce::MessageManager::callAsync ([this] {
                padsWereQueued = test.core().hasPadsToRead() && test.params().isLoadingKit();

                // The host's thread waits for nobody; the message thread stays here meanwhile.
                std::thread host ([this] { test.core().setStateInformation (test.oldKitState.getData(), (int) test.oldKitState.getSize()); });
                host.join();
                test.pressUndo();
            });
        }

        void parameterGestureChanged (int, bool) override {}
    } restore (*this);

    auto* padTwoVolume = params().getParameter (makePadParameterId ("volume", 2));
    padTwoVolume->addListener (&restore);
    rig.click (toolbar().presetBar->rightArrow);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return restore.posted && ! params().isLoadingKit(); }));
    padTwoVolume->removeListener (&restore);
    EXPECT_TRUE (restore.padsWereQueued) << "the host restored the kit between two pad steps";
    EXPECT_FALSE (core().hasPadsToRead()) << "the rest of the preset is dropped";
    pressUndo();

    ASSERT_TRUE (KivEditorTestRig::waitUntil ([this] {
        return ! core().hasPadsToRead() && ! params().isLoadingKit() && plays (0, 0, old) && ! core().getSampler().hasLoadingJobs();
    }));
    EXPECT_FALSE (params().undoManager.canUndo());
    EXPECT_FALSE (params().undoManager.canRedo());
    EXPECT_EQ (core().getSamplePath (0, 0), old.getFullPathName());
    EXPECT_TRUE (core().getSamplePath (1, 0).isEmpty());
    EXPECT_EQ (core().getSampler().getPad (0).name, "Old");
    EXPECT_GT (notePeak (0), 0.01f) << "pad 0 plays the old file";
}

// The arrow loads at its press; a release that comes once the kit is loaded is no edit of the
// kit: undo must not press the arrow again and step on to the next preset.
TEST_F (KitLoadUndo, AnArrowReleasedAfterTheLoadLeavesNothingToUndo)
{
    ASSERT_TRUE (core().savePreset (kits.getChildFile ("C Next.kivbeat").getFullPathName()).wasOk());
    core().setPresetPath (oldKit.getFullPathName());

    auto& arrow = toolbar().presetBar->rightArrow;
    rig.input().press (arrow);
    ASSERT_TRUE (waitForTheLoad());
    rig.input().release (arrow);

    pressUndo();
    ASSERT_TRUE (waitForTheLoad());
    expectTheNewKit();
    expectNothingToUndoOrRedo();
}

// Edits made once a kit is loaded are undone and redone one step at a time, and the kit stays.
TEST_F (KitLoadUndo, EditsAfterAKitLoadStayUndoable)
{
    rig.click (toolbar().presetBar->rightArrow);
    ASSERT_TRUE (waitForTheLoad());

    const auto kitVolume = volume (1);
    core().loadFile (old.getFullPathName(), 2, 0, false);   // what a drop on pad 2 does
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([this] { return plays (2, 0, old); }));
    params().undoManager.beginNewTransaction();
    setVolume (1, userVolume);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([this] { return params().undoManager.getNumActionsInCurrentTransaction() > 0; }));

    pressUndo();
    EXPECT_NEAR (volume (1), kitVolume, 1.0e-4f) << "the volume the kit had";
    EXPECT_EQ (core().getSamplePath (2, 0), old.getFullPathName());

    pressUndo();
    EXPECT_TRUE (core().getSamplePath (2, 0).isEmpty());
    EXPECT_FALSE (params().undoManager.canUndo()) << "the kit load itself is no step";
    ASSERT_TRUE (waitForTheLoad());
    expectTheNewKit();

    pressRedo();
    pressRedo();
    EXPECT_EQ (core().getSamplePath (2, 0), old.getFullPathName());
    EXPECT_NEAR (volume (1), userVolume, 1.0e-4f);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return plays (2, 0, old); }));
    EXPECT_FALSE (params().undoManager.canRedo());
}

// A pad file loaded through the pad menu is one step; its undo gives the whole pad back: both
// mappings' samples, the name, the volume, and the sound.
TEST_F (KitLoadUndo, UndoOfAPadLoadGivesTheWholePadBack)
{
    rig.click (toolbar().presetBar->rightArrow);
    ASSERT_TRUE (waitForTheLoad());

    const auto padFile = kits.getChildFile ("snare pad.kivbeatpad");
    auto element = core().createPadXml (1, padFile.getFullPathName());
    ASSERT_NE (element, nullptr);
    ASSERT_TRUE (padFile.replaceWithText (KivPadFile::toText (*element)));

    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest&) { return juce::Array<juce::File> { padFile }; });
    rig.content().padGrid->getPadView (0).padMenuResult (6);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([this] { return plays (0, 0, snare) && ! core().getSampler().hasLoadingJobs(); }));
    ASSERT_EQ (core().getSampler().getPad (0).numMappings.load(), 1);
    ASSERT_LT (notePeak (0), -0.05f) << "pad 0 now plays the snare";
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([this] { return params().undoManager.canUndo(); }));

    pressUndo();
    ASSERT_TRUE (waitForTheLoad());
    expectTheNewKit();
    EXPECT_FALSE (params().undoManager.canUndo()) << "the pad load was one step";

    pressRedo();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return plays (0, 0, snare) && ! core().getSampler().hasLoadingJobs(); }));
    EXPECT_EQ (core().getSamplePath (0, 0), snare.getFullPathName());
    EXPECT_LT (notePeak (0), -0.05f);
}
