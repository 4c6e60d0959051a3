/*
 * Exercises the services KivCore offers around the kit: pad and note names, loading and reloading
 * samples, undo of loads and edits, collecting samples into a folder, dispatch of dropped files,
 * and the browser interfaces. Each test gets a fresh KivCoreRig through the fixture and reaches
 * the sampler through rig.core. Sample decoding runs on worker threads, so tests that check a
 * loaded sample first poll its mapping with waitFor or KivTestWait::until. Tests that count
 * announcements hold back the message loop with ActionMessageLog until the work has ended, then
 * deliver what was posted.
 */
#include "processor/KivPadDisplayName.h"
#include "support/ActionMessageLog.h"
#include "support/KivCoreRig.h"
#include "support/KivFramedState.h"
#include "support/KivUndecodableKit.h"

#include "model/samples/LoadedSample.h"
#include "support/KivLayeredPads.h"
#include "support/WaitUntil.h"

#include <thread>

namespace
{
    // Waits until the mapping's sample passes the check (worker threads decode samples).
    template <typename Check>
    bool waitFor (const KivMapping& mapping, Check check)
    {
        // The result is whatever KivTestWait::until returns, so false means the check never held
        // before its wait gave up.
        return KivTestWait::until ([&]
        {
            // The pointer is read once per poll, so the null test and the check see the same
            // sample; null means no sample has been decoded for the mapping yet.
            auto* sample = mapping.loadedSample.load();
            return sample != nullptr && check (*sample);
        });
    }

    // The folder sits in the user's home directory; createDirectory leaves a folder that already
    // exists as it is, together with any files already in it.
    juce::File homeFolder (const juce::String& name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        folder.createDirectory();
        return folder;
    }
}

// Each test gets its own rig and processor; sampler() goes through rig.core on every call, so it
// follows a core that a test puts in its place.
class KivCoreServices : public ::testing::Test
{
protected:
    KivCoreRig rig;
    KivSampler& sampler() { return rig.core->getSampler(); }
};

TEST_F (KivCoreServices, DisplayNamesOfMissingUnreadableLoadedAndEmptySamples)
{
    LoadedSample loaded;
    loaded.path = "/some/where/Kick 01.wav";
    LoadedSample unreadable;
    unreadable.path = "/x/broken.wav";
    unreadable.errorText = "Failed to read file: /x/broken.wav";

    // The missing flag wins over a readable path, so a loaded sample whose file is gone shows
    // "Missing Sample" and not its name.
    EXPECT_EQ (getPadDisplayName (&loaded, true), "Missing Sample");
    // Otherwise the name is the file name without its folder or extension.
    EXPECT_EQ (getPadDisplayName (&loaded, false), "Kick 01");
    // A sample that failed to decode shows its error text in place of a name; no sample at all
    // gives the empty string.
    EXPECT_EQ (getPadDisplayName (&unreadable, false), "Failed to read file: /x/broken.wav");
    EXPECT_EQ (getPadDisplayName (nullptr, false), "");
}

TEST_F (KivCoreServices, GeneralMidiNamesGoByPadIndex)
{
    // The names follow the pad index, not the note a pad listens to; pad 60 lies past the named
    // range and is left empty.
    rig.core->setGeneralMidiDrumNames();
    EXPECT_EQ (sampler().getPad (0).name, "Bass Drum 1");
    EXPECT_EQ (sampler().getPad (2).name, "Snare Drum 1");
    EXPECT_EQ (sampler().getPad (54).name, "Snare Drum Brush");
    EXPECT_EQ (sampler().getPad (60).name, "");
}

TEST_F (KivCoreServices, HostNoteNamesComeFromTheLowestPadOnTheNote)
{
    rig.loadSample (0, 0, rig.writeSample ("Kick 01", impulseFrames()));
    // Note 36 is answered by pad 0, whose sample file is named "Kick 01".
    EXPECT_EQ (rig.core->getNameForMidiNoteNumber (36, 1), std::optional<juce::String> ("Kick 01"));
    EXPECT_EQ (rig.core->getNameForMidiNoteNumber (128, 1), std::nullopt);
    EXPECT_EQ (rig.core->getNameForMidiNoteNumber (-1, 1), std::nullopt);
    // Notes outside 0 to 127, and notes that no pad answers, give no name at all, which differs
    // from the empty name of a pad without a sample.
    EXPECT_EQ (rig.core->getNameForMidiNoteNumber (20, 1), std::nullopt) << "no pad answers note 20";
    EXPECT_EQ (rig.core->getNameForMidiNoteNumber (37, 1), std::optional<juce::String> ("")) << "pad 1 has no sample";

    // Pad 5 is moved onto note 36 and renamed, yet pad 0 still names the note because it is the
    // lower pad on it.
    rig.setParameter ("midikeypad05", 36.0f);
    sampler().getPad (5).name = "Other";
    EXPECT_EQ (rig.core->getNameForMidiNoteNumber (36, 1), std::optional<juce::String> ("Kick 01"));
}

TEST_F (KivCoreServices, LoadingASampleFileIsOneUndoStep)
{
    const auto file = rig.writeSample ("snare", impulseFrames());
    rig.core->loadFile (file.getFullPathName(), 3, 0, false);
    // The path is only checked once the decode has produced frames, so the worker has finished the
    // load before undo runs.
    ASSERT_TRUE (waitFor (sampler().getMapping (3, 0), [] (const LoadedSample& s) { return s.getLength() > 0; }));
    EXPECT_EQ (rig.core->getSamplePath (3, 0), file.getFullPathName());

    // Undo clears the whole load, so loading a file is recorded as one step.
    rig.core->undo();
    EXPECT_EQ (rig.core->getSamplePath (3, 0), juce::String());
    rig.core->redo();
    EXPECT_EQ (rig.core->getSamplePath (3, 0), file.getFullPathName());
}

TEST_F (KivCoreServices, ReloadReadsFilesThatChangedOnDisk)
{
    const auto file = rig.writeSample ("changing", std::vector<float> (100, 0.5f));
    rig.loadSample (0, 0, file);
    auto& mapping = sampler().getMapping (0, 0);
    ASSERT_NEAR (mapping.loadedSample.load()->left[10], 0.5f, 1.0e-3f);

    // Writing under the same name replaces the file on disk while the mapping still holds the
    // decoded 0.5 frames.
    rig.writeSample ("changing", std::vector<float> (100, 0.25f));
    rig.core->reloadSamples();

    // The tolerance leaves room for rounding in the written file; only the reread value of 0.25
    // passes.
    EXPECT_TRUE (waitFor (mapping, [] (const LoadedSample& s) { return std::abs (s.left[10] - 0.25f) < 1.0e-3f; }));
}

// A kit load and a reload end one loading job a sample, each on a worker, and each job's "Load
// Sample!" is posted to every listener (an open editor has about 140 on the sampler), which JUCE's
// Linux queue takes off the front of an array one by one. Jobs that end before an announcement
// has arrived leave theirs to it: with no turn of the message loop until every job has ended, a
// listener hears the whole load once, and the whole reload once.
TEST_F (KivCoreServices, TheLoadingJobsOfAKitLoadAndOfAReloadReachAListenerOnceWhileTheLoopWaits)
{
    // Sixteen pads, where pad n plays 0.01 times (n + 1), so no two files hold the same sound.
    constexpr int samples = 16;
    std::vector<juce::StringArray> pads;

    for (int pad = 0; pad < samples; ++pad)
        pads.push_back ({ rig.writeSample ("hit " + juce::String (pad), std::vector<float> (100, 0.01f * (float) (pad + 1))).getFullPathName() });

    const auto state = KivFramedState::frame (KivUndecodableKit::kitDocument (pads));
    // Both conditions are needed: pads still waiting to be read would start new jobs after the
    // current ones have ended.
    const auto loadsEnded = [this] { return ! rig.core->hasPadsToRead() && ! sampler().hasLoadingJobs(); };
    // The log is attached before the state is set, so it also hears announcements from the first
    // jobs.
    ActionMessageLog log (sampler());

    rig.core->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (KivTestWait::until (loadsEnded));
    // Messages are only delivered here, after every job has ended, which is what lets the jobs
    // share one announcement.
    ActionMessageLog::deliverPending();
    EXPECT_EQ (log.countOf (KivConstants::Message::loadSample), 1) << "the kit load";

    for (int pad = 0; pad < samples; ++pad)
        EXPECT_GT (sampler().getMapping (pad, 0).length.load(), 0) << "pad " << pad;

    // Cleared so that the count below covers the reload alone.
    log.messages.clear();
    rig.core->reloadSamples();
    ASSERT_TRUE (KivTestWait::until (loadsEnded));
    ActionMessageLog::deliverPending();
    EXPECT_EQ (log.countOf (KivConstants::Message::loadSample), 1) << "the reload";

    for (int pad = 0; pad < samples; ++pad)
        EXPECT_GT (sampler().getMapping (pad, 0).length.load(), 0) << "pad " << pad;
}

TEST_F (KivCoreServices, CopyingSamplesKeepsDifferentFilesOfOneNameApartAndReusesIdenticalOnes)
{
    const auto a = homeFolder ("a"), b = homeFolder ("b"), target = homeFolder ("collected");

    juce::WavAudioFormat wav;
    auto write = [&] (const juce::File& file, float value)
    {
        return KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, 100, [value] (int, int) { return value; }), 48000.0, 16);
    };

    ASSERT_TRUE (write (a.getChildFile ("kick.wav"), 0.5f));
    ASSERT_TRUE (write (b.getChildFile ("kick.wav"), 0.25f));
    // The target already holds a byte-identical copy of a's kick, which the copy should reuse and
    // leave untouched.
    a.getChildFile ("kick.wav").copyFileTo (target.getChildFile ("kick.wav")); // already collected once
    // A file with a .wav name but text content, which fails to decode.
    a.getChildFile ("notes.wav").replaceWithText ("not audio");

    rig.loadSample (0, 0, a.getChildFile ("kick.wav"));
    rig.loadSample (1, 0, b.getChildFile ("kick.wav"));
    rig.core->getParams().setSamplePath (2, 0, a.getChildFile ("notes.wav").getFullPathName(), false, false, false, false);
    // Waiting for the error text makes sure the failed decode has finished before samples are
    // collected.
    ASSERT_TRUE (waitFor (sampler().getMapping (2, 0), [] (const LoadedSample& s) { return s.errorText.isNotEmpty(); }));

    const auto result = rig.core->copySamplesToDirectory (target.getFullPathName());
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();

    EXPECT_EQ (rig.core->getSamplePath (0, 0), target.getChildFile ("kick.wav").getFullPathName()) << "identical file reused";
    const juce::File second (rig.core->getSamplePath (1, 0));
    EXPECT_EQ (second.getParentDirectory(), target);
    // b's kick differs from the kick already in the target, so it is copied under another name;
    // its size shows that the whole file was copied.
    EXPECT_NE (second.getFileName(), "kick.wav") << "a different file of the same name is never replaced";
    EXPECT_EQ (second.getSize(), b.getChildFile ("kick.wav").getSize());
    EXPECT_FALSE (target.getChildFile ("notes.wav").exists()) << "only samples that decoded as audio are copied";
    // The sample that failed to decode keeps its original path.
    EXPECT_EQ (rig.core->getSamplePath (2, 0), a.getChildFile ("notes.wav").getFullPathName());
}

TEST_F (KivCoreServices, CopyingIntoAFolderThatCannotBeWrittenFailsAndChangesNothing)
{
    const auto file = rig.writeSample ("hat", impulseFrames());
    rig.loadSample (0, 0, file);

    // Even root cannot create files under /proc.
    const auto result = rig.core->copySamplesToDirectory ("/proc/kivbeat-target");
    // A failed copy leaves every sample path as it was.
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (rig.core->getSamplePath (0, 0), file.getFullPathName());

    // With no preset path set, there is no preset folder to copy into.
    EXPECT_TRUE (rig.core->copySamplesToPresetDirectory().failed()) << "no preset file yet";
}

TEST_F (KivCoreServices, LoadFileDispatchesPresetsSfzInstrumentsAndPadFilesByExtension)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    ASSERT_TRUE (rig.core->savePreset (home.getChildFile ("Upper.kivbeat").getFullPathName()).wasOk());
    // The rename tests that a preset is recognised by its extension whatever the letter case, and
    // that the preset name is the file name without its extension.
    home.getChildFile ("Upper.kivbeat").moveFileTo (home.getChildFile ("Loud.KIVBEAT"));
    rig.core->loadFile (home.getChildFile ("Loud.KIVBEAT").getFullPathName(), 0, 0, false);
    EXPECT_EQ (rig.core->getPresetName(), "Loud") << "the preset extension in capitals";

    rig.writeSample ("tom", impulseFrames());
    home.getChildFile ("drums.sfz").replaceWithText ("<region> sample=tom.wav key=40\n");
    rig.core->loadFile (home.getChildFile ("drums.sfz").getFullPathName(), 0, 0, false);
    EXPECT_EQ (rig.core->getPresetName(), "drums");

    rig.setParameter ("pitchpad07", 0.7f);
    // Pad 7's settings are written as a pad file and then dropped on pad 9, so the pitch read back
    // on pad 9 can only have come from the file.
    auto pad = rig.core->createPadXml (7, {});
    ASSERT_NE (pad, nullptr);
    ASSERT_TRUE (pad->writeTo (home.getChildFile ("snare.kivbeatpad")));
    rig.core->loadFile (home.getChildFile ("snare.kivbeatpad").getFullPathName(), 9, 0, false);
    EXPECT_NEAR (rig.core->getParams().getParameterRealValue ("pitchpad09"), 0.7f, 1.0e-3f);
    EXPECT_EQ (rig.core->getPresetName(), "drums") << "a pad file changes only its pad";
    // Loading by file type must end every busy section it starts, or the sampler would stay marked
    // as loading.
    EXPECT_FALSE (rig.core->getSampler().isLoading()) << "the busy count is balanced";
}

TEST_F (KivCoreServices, UndoRevertsAPadEditAndRedoBringsItBack)
{
    auto& pad = sampler().getPad (6);
    ASSERT_EQ (pad.numMappings.load(), 1);

    // The new transaction keeps addMapping in a step of its own, apart from anything done earlier.
    rig.core->getParams().undoManager.beginNewTransaction();
    sampler().addMapping (6);
    EXPECT_EQ (pad.numMappings.load(), 2);

    rig.core->undo();
    EXPECT_EQ (pad.numMappings.load(), 1);
    rig.core->redo();
    EXPECT_EQ (pad.numMappings.load(), 2);
}

// A pad file dropped on a pad is one step: undo gives the old pad back and redo exactly the
// loaded one (its name, its mappings, its settings and its sound), whichever has more layers.
TEST_F (KivCoreServices, UndoAndRedoOfAPadLoadGiveTheOldPadAndTheLoadedPadWhole)
{
    using namespace KivLayeredPads;
    constexpr int pad = 1;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    auto& core = *rig.core;
    auto& history = core.getParams().undoManager;

    struct Case
    {
        const char* name;
        juce::String oldName, loadedName;
        std::vector<Layer> oldLayers, loadedLayers;
    };

    const Case cases[] {
        { "two layers replaced by one", "Kick2L", "PadFile",
          { { 0.25f, 0, 63 }, { 0.75f, 64, 127 } }, { { -0.5f, 0, 127 } } },
        { "one layer replaced by two", "Kick", "PadFile2L",
          { { 0.25f, 0, 127 } }, { { -0.5f, 0, 63 }, { -0.125f, 64, 127 } } },
    };

    // Pad files are written from spare pads starting at 60, two for each case, so the pad under
    // test is only ever changed by loading files.
    int spare = 60;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto oldFile = writePadFile (core, home, spare++, c.oldName, c.oldLayers);
        const auto loadedFile = writePadFile (core, home, spare++, c.loadedName, c.loadedLayers);

        // The old pad arrives by a pad load too, and the next load comes before the history's
        // timer has recorded its settings: they stay in its own step.
        core.loadFile (oldFile.getFullPathName(), pad, 0, false);
        ASSERT_TRUE (samplesSettle (core, pad));
        ASSERT_EQ (sampler().getPad (pad).name, c.oldName);
        const auto oldDocument = documentOf (core, pad);
        const auto oldNotes = notesOf (core, pad);

        core.loadFile (loadedFile.getFullPathName(), pad, 0, false);
        ASSERT_TRUE (samplesSettle (core, pad));
        ASSERT_EQ (sampler().getPad (pad).name, c.loadedName);
        const auto loadedDocument = documentOf (core, pad);
        const auto loadedNotes = notesOf (core, pad);
        // The two pads must sound clearly different, or the sound checks after undo and redo would
        // prove nothing.
        ASSERT_GT (largestDifference (oldNotes, loadedNotes), 0.1f) << "the two pads sound apart";

        // Two rounds show that undo and redo can be repeated and still give the same two pads each
        // time.
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE ("round " + juce::String (round));

            core.undo();
            ASSERT_TRUE (samplesSettle (core, pad));
            EXPECT_EQ (sampler().getPad (pad).name, c.oldName);
            EXPECT_EQ (sampler().getPad (pad).numMappings.load(), (int) c.oldLayers.size());
            EXPECT_EQ (documentOf (core, pad), oldDocument);
            EXPECT_LT (largestDifference (notesOf (core, pad), oldNotes), 1.0e-5f);

            core.redo();
            ASSERT_TRUE (samplesSettle (core, pad));
            EXPECT_EQ (sampler().getPad (pad).name, c.loadedName);
            EXPECT_EQ (sampler().getPad (pad).numMappings.load(), (int) c.loadedLayers.size());
            EXPECT_EQ (documentOf (core, pad), loadedDocument);
            EXPECT_LT (largestDifference (notesOf (core, pad), loadedNotes), 1.0e-5f);
            // Once redone, the pad load is the latest step in the history, with nothing left to
            // redo.
            EXPECT_FALSE (history.canRedo());
        }
    }
}

//==============================================================================
TEST_F (KivCoreServices, TheBrowserRestoresARememberedSamplePathExactlyAsStored)
{
    // The sample browser's load-on-select mode remembers the target's path, loads previews into
    // the target and loads the remembered path back: paths the kit keeps from other folders or
    // other platforms must come back unchanged, not as an empty file.
    const auto preview = rig.writeSample ("preview", impulseFrames());
    // Works through the sample browser interface only, as the browser itself does.
    IKivSampleBrowser& browser = *rig.core;

    // A relative path, a Windows path and a missing absolute path: none of them can be resolved to
    // an existing file here.
    for (const juce::String stored : { "Drums/kick.wav", "C:\\Samples\\kick.wav", "/gone/kick.wav" })
    {
        rig.core->getParams().setSamplePath (2, 1, stored, false, false, false, false);
        const auto remembered = browser.getSamplePath (2, 1);
        EXPECT_EQ (remembered, stored);

        // The target's path is remembered before previews replace it.
        browser.targetSampleRemembered (2, 1);
        browser.loadFile (preview.getFullPathName(), 2, 1, false);
        EXPECT_EQ (browser.getSamplePath (2, 1), preview.getFullPathName());

        browser.loadFile (remembered, 2, 1, false);
        browser.targetSampleRestored (2, 1);
        // Loading the remembered path and restoring the target gives back the stored text exactly.
        EXPECT_EQ (browser.getSamplePath (2, 1), stored);
    }

    EXPECT_EQ (browser.getSamplePath (5, 0), juce::String()) << "no path stored";
}

TEST_F (KivCoreServices, ThePresetBrowserReplacesPathAndNameWithoutLoadingOrAnnouncing)
{
    ActionMessageLog log (sampler());
    // The volume is moved away from its default so that any reset by the preset calls would show.
    rig.core->getParams().setPadParameter ("volume", 4, 0.2f);
    const auto volumeBefore = rig.core->getParams().getParameterValue ("volumepad04");

    IKivLoadPresetBrowser& presets = *rig.core;
    presets.setPresetPath ("/presets/Dusty.kivbeat");
    presets.setPresetName ("Dusty copy");
    // Posted messages are delivered before checking, so an announcement that had been queued would
    // appear in the log.
    ActionMessageLog::deliverPending();

    EXPECT_EQ (presets.getPresetPath(), "/presets/Dusty.kivbeat");
    EXPECT_EQ (presets.getPresetName(), "Dusty copy");
    EXPECT_TRUE (log.messages.isEmpty()) << log.messages.joinIntoString (", ");
    EXPECT_EQ (rig.core->getParams().getParameterValue ("volumepad04"), volumeBefore);
}

// The pad export renders a hit outside any audio block, for as long as the sample sounds: a load
// that replaces the pad's sample meanwhile (and frees the old one) waits for the render, which
// plays its sample to the end. Started while the render ran, the load swapped and freed the
// sample under it: the render stopped early and read freed memory.
TEST_F (KivCoreServices, APadRenderPlaysItsSampleToTheEndWhileALoadReplacesIt)
{
    // Nine seconds at 48 kHz is 432000 frames, long enough for the render to still be running when
    // the replacement arrives.
    constexpr int frames = 9 * 48000;
    const auto loud = rig.writeSample ("long", std::vector<float> ((size_t) frames, 0.5f));
    const auto quiet = rig.writeSample ("short", std::vector<float> (100, 0.0f));
    rig.loadSample (0, 0, loud);

    auto& pad = sampler().getPad (0);
    // Cleared so that only the render's own voice start can raise it.
    pad.noteOnFlag = false;
    juce::AudioBuffer<float> rendered;
    // The render runs on its own thread, so the load below happens while it plays.
    std::thread renderer ([&] { rendered = rig.core->renderPadHit (0); });

    // The render's voice has started (it raises the pad's flag as a voice start does).
    const bool started = KivTestWait::until ([&] { return pad.noteOnFlag.load(); });
    sampler().loadOrReplaceSample (quiet.getFullPathName(), 0, 0, false, true, true);
    const bool replaced = waitFor (sampler().getMapping (0, 0), [&] (const LoadedSample& s) { return s.path == quiet.getFullPathName(); });
    renderer.join();

    ASSERT_TRUE (started);
    ASSERT_TRUE (replaced);
    // The render must cover at least the whole sample, so it did not stop when the sample was
    // replaced.
    ASSERT_GE (rendered.getNumSamples(), frames);
    // The last 4800 frames, a tenth of a second at 48 kHz, must still carry the 0.5 signal of the
    // old sample.
    EXPECT_GT (rendered.getMagnitude (0, frames - 4800, 4800), 0.05f) << "the last tenth of a second of the sample plays";
}
