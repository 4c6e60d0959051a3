// Truncating a mapping to its markers, undoing that, and saving the truncated window as a new
// WAV file that the mapping then uses: the file is read back, one undo restores the original
// sample and settings, and a failed write changes nothing and tells the user.
#include "support/KivSampleViewsFixture.h"

#include "editor/padeditor/KivPadEditorFixture.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/platform/KivOverwriteQuestion.h"
#include "model/KivConstants.h"
#include "support/KivAudioFixtures.h"
#include "support/KivVisiblePart.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    using namespace KivConstants;

    // 4001 frames gives a last index of 4000, so the quarters 0.25, 0.5 and 0.75 fall on whole
    // frames: 1000, 2000 and 3000.
    constexpr int sourceFrames = 4001;

    // Owns a fresh temporary folder for the life of the object and deletes it with everything
    // inside.
    struct Folder
    {
        Folder() { dir.createDirectory(); }
        ~Folder() { dir.deleteRecursively(); }

        juce::File dir { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kiv-truncate", "", false) };
    };

    /** Pad 0 / mapping 0 loaded from a real file through the sampler, ready for the menu. */
    struct LoadedFromFile
    {
        // Writes a ramp to hit.wav, assigns it to pad 0 / mapping 0, and waits until it plays. It
        // then clears the undo history, so the first undo in a test reaches only steps taken after
        // setup. Finally it replaces the saver's report with a recorder of titles.
        explicit LoadedFromFile (KivSampleViewsFixture& fixture) : f (fixture)
        {
            // A ramp: sample i holds i / frames, so the frames of a written file tell where they came from.
            juce::Array<float> ramp;
            for (int i = 0; i < sourceFrames; ++i)
                ramp.add ((float) i / (float) sourceFrames);

            source = folder.dir.getChildFile ("hit.wav");
            // The same ramp goes to both channels, so either channel tells which source frame a
            // written frame came from.
            EXPECT_TRUE (writeWavFile (source, 0, sourceFrames, ramp.getRawDataPointer(), ramp.getRawDataPointer(), 44100.0f));
            f.core->getParams().assignSampleToMapping (0, 0, source.getFullPathName());
            EXPECT_TRUE (waitForPath (source)) << "the source never loaded";
            f.showMapping (0, 0);
            f.core->getParams().undoManager.clearUndoHistory();
            f.waveform.saver.report = [this] (const juce::String& title, const juce::String&) { reports.add (title); };
        }

        // Succeeds only once the path matches the file, the length is positive and a loaded sample
        // is present, all three together.
        bool waitForPath (const juce::File& file)
        {
            return KivSampleViewsFixture::waitUntil ([&]
            {
                const auto& m = f.mapping();
                return m.path == file.getFullPathName() && m.length.load() > 0 && m.loadedSample.load() != nullptr;
            });
        }

        KivSampleViewsFixture& f;
        Folder folder;
        juce::File source;
        juce::StringArray reports;
    };

    /** The parameter store copies parameter values into its undoable tree on a timer: a step
        is one undo transaction only for values copied before it began. */
    bool waitUntilStored (KivSampleViewsFixture& f, const juce::String& stem, float value)
    {
        auto& params = f.core->getParams();
        // The parameter is looked up by its id for pad 0 / mapping 0, and its index is used to
        // poll the recorded value in the tree.
        const auto index = params.getParameter (makeMappingParameterId (stem, 0, 0))->getParameterIndex();
        return KivSampleViewsFixture::waitUntil ([&] { return std::abs (params.noHostTree->getRecordedValue (index) - value) < 1.0e-5f; });
    }

    std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // The reader takes the released stream. Because of the true flag it also deletes the
        // stream if the file does not open as WAV, and the result is then null.
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }
}

TEST (KivSampleTruncation, TruncateAndUndoTruncateMoveOnlyTheWindow)
{
    KivSampleViewsFixture f;
    LoadedFromFile loaded (f);
    auto& view = f.waveform;

    f.setParameter (MappingStem::start, 0.25f);
    f.setParameter (MappingStem::end, 0.75f);
    // Truncating copies the markers, 0.25 and 0.75, into the truncate window.
    view.sampleMenuResult (KivWaveformComponent::truncate);
    EXPECT_FLOAT_EQ (f.parameter (MappingStem::truncateStart), 0.25f);
    EXPECT_FLOAT_EQ (f.parameter (MappingStem::truncateEnd), 0.75f);
    EXPECT_TRUE (loaded.waitForPath (loaded.source)) << "the sample reloads from its own file";

    // Undoing the truncation sets the window back to the whole sample, 0 to 1, and leaves start
    // and end where they were.
    view.sampleMenuResult (KivWaveformComponent::undoTruncate);
    EXPECT_FLOAT_EQ (f.parameter (MappingStem::truncateStart), 0.0f);
    EXPECT_FLOAT_EQ (f.parameter (MappingStem::truncateEnd), 1.0f);
    EXPECT_FLOAT_EQ (f.parameter (MappingStem::start), 0.25f) << "the markers keep their values";
    EXPECT_FLOAT_EQ (f.parameter (MappingStem::end), 0.75f);
    EXPECT_EQ (f.core->getSamplePath (0, 0), loaded.source.getFullPathName());
}

TEST (KivSampleTruncation, MarkersLessThanTwoSamplesApartAreRefusedAndGreyed)
{
    KivSampleViewsFixture f;
    LoadedFromFile loaded (f);

    // One frame of a 4001-frame sample is 1 / 4000. Start at frame 2000 and end at frame 2001 are
    // only one frame apart.
    const auto oneFrame = 1.0f / (float) (sourceFrames - 1);
    f.setParameter (MappingStem::start, 0.5f);
    f.setParameter (MappingStem::end, 0.5f + oneFrame);

    bool truncateEnabled = true;
    const auto menu = f.waveform.createSampleMenu();
    // Finds the Truncate item in the built menu and reads whether it is enabled.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == KivWaveformComponent::truncate)
            truncateEnabled = it.getItem().isEnabled;
    EXPECT_FALSE (SaveSampleTruncated::canTruncate (f.mapping()));
    EXPECT_FALSE (truncateEnabled);

    // The action is still called directly, and it leaves the window at 0 and 1.
    f.waveform.sampleMenuResult (KivWaveformComponent::truncate);
    EXPECT_FLOAT_EQ (f.parameter (MappingStem::truncateStart), 0.0f);
    EXPECT_FLOAT_EQ (f.parameter (MappingStem::truncateEnd), 1.0f);
}

TEST (KivSampleTruncation, SaveAndUseWritesTheWindowAndOneUndoBringsTheOriginalBack)
{
    KivSampleViewsFixture f;
    LoadedFromFile loaded (f);

    f.setParameter (MappingStem::truncateStart, 0.25f);
    f.setParameter (MappingStem::truncateEnd, 0.75f);
    f.setParameter (MappingStem::start, 0.25f);
    f.setParameter (MappingStem::end, 0.75f);
    f.setParameter (MappingStem::loopStart, 0.5f);
    f.setParameter (MappingStem::loopEnd, 0.625f);
    // Both ends of the setup are waited for, so all six values are in the undoable tree before the
    // transaction below starts.
    ASSERT_TRUE (waitUntilStored (f, MappingStem::loopEnd, 0.625f) && waitUntilStored (f, MappingStem::truncateStart, 0.25f));
    // Starting a new transaction here makes the save the only step that the single undo later
    // reverses.
    f.core->getParams().undoManager.beginNewTransaction();

    // The chooser proposes the sample's own name; the answer lacks ".wav", which is appended.
    const auto chosen = loaded.folder.dir.getChildFile ("cut");
    juce::String proposed;
    KivFileChooserRequest asked;
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest& request)
    {
        asked = request;
        // startFolder is read for its file name, which carries the proposed name.
        proposed = request.startFolder.getFileName();
        return juce::Array<juce::File> { chosen };
    });
    f.waveform.sampleMenuResult (KivWaveformComponent::saveSample);

    // The answer "cut" has no extension, so the file expected on disk is cut.wav.
    const auto written = chosen.withFileExtension ("wav");
    ASSERT_TRUE (loaded.waitForPath (written)) << "the mapping never used the saved file";
    EXPECT_EQ (proposed, "hit.wav");
    // The dialog asks before it lets the save replace the name with ".wav" appended.
    EXPECT_NE (asked.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    EXPECT_EQ (asked.requiredExtension, ".wav");

    auto reader = readerFor (written);
    ASSERT_NE (reader, nullptr);
    // first = 4000 / 4 = 1000 and last = 3 × 4000 / 4 = 3000, so the written file holds 2001
    // frames.
    const auto first = (sourceFrames - 1) / 4, last = 3 * (sourceFrames - 1) / 4;
    EXPECT_EQ ((int) reader->lengthInSamples, last - first + 1) << "the middle half of the file";
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    // Because the ramp stores i / 4001, the first frame of channel 0 should read 1000 / 4001 and
    // the last frame of channel 1 should read 3000 / 4001.
    EXPECT_NEAR (audio.getSample (0, 0), (float) first / sourceFrames, 1.0e-5f);
    EXPECT_NEAR (audio.getSample (1, audio.getNumSamples() - 1), (float) last / sourceFrames, 1.0e-5f);

    struct Case { const juce::String& stem; float after, original; };
    // The new file is the old window, 0.25 to 0.75 of the original, and every marker is
    // re-expressed inside it. For example, loopEnd (0.625 − 0.25) / 0.5 = 0.75 and loopStart (0.5
    // − 0.25) / 0.5 = 0.5.
    const Case cases[] = { { MappingStem::truncateStart, 0.0f, 0.25f }, { MappingStem::truncateEnd, 1.0f, 0.75f },
                           { MappingStem::start, 0.0f, 0.25f },         { MappingStem::end, 1.0f, 0.75f },
                           { MappingStem::loopStart, 0.5f, 0.5f },      { MappingStem::loopEnd, 0.75f, 0.625f } };

    for (const auto& c : cases)
        EXPECT_NEAR (f.parameter (c.stem), c.after, 1.0e-5f) << c.stem;

    // Waits until the saved values are recorded in the tree, so the undo has a transaction to
    // reverse.
    ASSERT_TRUE (waitUntilStored (f, MappingStem::loopEnd, 0.75f));
    f.core->undo();
    EXPECT_TRUE (loaded.waitForPath (loaded.source)) << "one undo brings back the original sample";

    for (const auto& c : cases)
        EXPECT_TRUE (KivSampleViewsFixture::waitUntil ([&] { return std::abs (f.parameter (c.stem) - c.original) < 1.0e-5f; }))
            << c.stem << " is " << f.parameter (c.stem);
}

TEST (KivSampleTruncation, AFailedOrRefusedSaveChangesNothingAndTellsTheUser)
{
    KivSampleViewsFixture f;
    LoadedFromFile loaded (f);
    f.setParameter (MappingStem::truncateStart, 0.25f);
    f.setParameter (MappingStem::start, 0.3f);

    const auto aFile = loaded.folder.dir.getChildFile ("notes.txt");
    // A plain text file stands where the chooser expects a folder.
    aFile.replaceWithText ("not a folder");
    const auto aFolder = loaded.folder.dir.getChildFile ("takes.wav");
    // A folder named like a WAV file stands where the chooser expects a file.
    aFolder.createDirectory();

    // The sample's own file spelled otherwise: through a link to its folder, and as a hard link.
    const auto alias = loaded.folder.dir.getSiblingFile (loaded.folder.dir.getFileName() + "-alias");
    // A symbolic link to the temporary folder gives a second path to hit.wav.
    ASSERT_EQ (symlink (loaded.folder.dir.getFullPathName().toRawUTF8(), alias.getFullPathName().toRawUTF8()), 0);
    // The guard removes the link even when an ASSERT leaves the test early. Unlinking a symbolic
    // link removes only the link, not the folder it points to.
    const juce::ScopeGuard removeAlias { [&] { ::unlink (alias.getFullPathName().toRawUTF8()); } };
    const auto hardLink = loaded.folder.dir.getChildFile ("same.wav");
    // A hard link is a second name for the same file content as hit.wav, so writing through it
    // would change the source.
    ASSERT_EQ (::link (loaded.source.getFullPathName().toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);
    const auto originalBytes = [&] { juce::MemoryBlock b; loaded.source.loadFileAsData (b); return b; }();

    struct Case { const char* what; juce::File target; };
    const Case cases[] = { { "a missing folder", loaded.folder.dir.getChildFile ("gone/cut.wav") },
                           { "a file in place of the folder", aFile.getChildFile ("cut.wav") },
                           { "the sample's own file", loaded.source },
                           { "the sample's own file through a linked folder", alias.getChildFile (loaded.source.getFileName()) },
                           { "a hard link to the sample's own file", hardLink },
                           { "a folder in place of the file", aFolder } };

    for (const auto& c : cases)
    {
        // Reports are cleared per case, so each case must produce exactly one failure title of its
        // own.
        loaded.reports.clear();
        // Each target is given to the saver directly, bypassing the chooser. Each one must be
        // refused, return false, and leave the path, the parameters and the source's bytes
        // unchanged.
        EXPECT_FALSE (f.waveform.saver.onFileChosen (c.target, 0, 0)) << c.what;
        EXPECT_EQ (loaded.reports, juce::StringArray { SaveSampleTruncated::failureTitle }) << c.what;
        EXPECT_EQ (f.core->getSamplePath (0, 0), loaded.source.getFullPathName()) << c.what;
        EXPECT_FLOAT_EQ (f.parameter (MappingStem::truncateStart), 0.25f) << c.what;
        EXPECT_FLOAT_EQ (f.parameter (MappingStem::start), 0.3f) << c.what;

        juce::MemoryBlock bytes;
        loaded.source.loadFileAsData (bytes);
        EXPECT_TRUE (bytes == originalBytes) << c.what << ": the sample's own file is untouched";
    }

    // With the hard link removed, hit.wav is the only WAV file left. takes.wav is a folder, and
    // findFiles does not count it.
    ASSERT_TRUE (hardLink.deleteFile());
    EXPECT_EQ (loaded.folder.dir.findChildFiles (juce::File::findFiles, true, "*.wav").size(), 1)
        << "no partial or temporary file is left behind";

    // A cancelled chooser does nothing at all.
    loaded.reports.clear();
    bool asked = false;
    // An empty answer from the chooser works like Cancel.
    KivFileChoosers::ScopedAnswerer watch ([&] (const KivFileChooserRequest&) { asked = true; return juce::Array<juce::File>(); });
    f.waveform.sampleMenuResult (KivWaveformComponent::saveSample);
    // Waits until the chooser is actually asked, then delivers pending messages before checking
    // that nothing changed.
    EXPECT_TRUE (KivSampleViewsFixture::waitUntil ([&] { return asked; }));
    KivSampleViewsFixture::deliverPending();
    EXPECT_EQ (f.core->getSamplePath (0, 0), loaded.source.getFullPathName());
    EXPECT_TRUE (loaded.reports.isEmpty());
}

// A loop set beyond the markers, then "Truncate Sample" and "Save and use truncated sample...":
// one undo gives every marker back exactly as it was before the save, wherever it lay between
// two frames, although on the way back the window and the markers pass through orders that the
// shorter file's length does not allow.
TEST (KivSampleTruncation, UndoAfterSavingATruncationRestoresEveryMarkerExactly)
{
    KivSampleViewsFixture f;
    LoadedFromFile loaded (f);

    struct Marker { const juce::String& stem; float set; std::atomic<float>& field; };
    auto& m = f.mapping();
    // The values fall between frames, and the loop lies outside start and end. Restoring them
    // exactly needs the stored floats, not values rebuilt from frames.
    const Marker markers[] = { { MappingStem::start, 0.2500731f, m.start },
                               { MappingStem::end, 0.7771234f, m.end },
                               { MappingStem::loopStart, 0.1133331f, m.loopstart },
                               { MappingStem::loopEnd, 0.9543219f, m.loopend },
                               { MappingStem::truncateStart, 0.0f, m.truncatestart },
                               { MappingStem::truncateEnd, 1.0f, m.truncateend } };

    f.setParameter (MappingStem::loopEnabled, 1.0f);
    for (const auto& marker : markers)
        f.setParameter (marker.stem, marker.set);

    f.waveform.sampleMenuResult (KivWaveformComponent::truncate);
    ASSERT_TRUE (loaded.waitForPath (loaded.source));
    KivSampleViewsFixture::deliverPending();

    // The truncate window has taken the markers' exact values.
    ASSERT_TRUE (waitUntilStored (f, MappingStem::truncateStart, 0.2500731f) && waitUntilStored (f, MappingStem::truncateEnd, 0.7771234f))
        << "truncated to the markers";

    std::vector<float> before;
    for (const auto& marker : markers)
        before.push_back (f.parameter (marker.stem));

    // The save becomes one transaction of its own, separate from the truncation before it.
    f.core->getParams().undoManager.beginNewTransaction();
    const auto chosen = loaded.folder.dir.getChildFile ("cut.wav");
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest&) { return juce::Array<juce::File> { chosen }; });
    f.waveform.sampleMenuResult (KivWaveformComponent::saveSample);
    ASSERT_TRUE (loaded.waitForPath (chosen)) << "the mapping never used the saved file";

    // Each marker's value after the save is waited for until it is recorded, so the undo returns
    // it from that value.
    for (const auto& marker : markers)
        ASSERT_TRUE (waitUntilStored (f, marker.stem, f.parameter (marker.stem))) << marker.stem;

    f.core->undo();
    ASSERT_TRUE (loaded.waitForPath (loaded.source)) << "one undo brings back the original sample";
    KivSampleViewsFixture::deliverPending();

    for (size_t i = 0; i < std::size (markers); ++i)
    {
        const auto& marker = markers[i];
        // The restored values must match exactly, both the parameter and the atomic field the
        // voices read.
        EXPECT_EQ (f.parameter (marker.stem), before[i]) << marker.stem << " is " << f.parameter (marker.stem) - before[i] << " off";
        EXPECT_EQ (marker.field.load(), before[i]) << marker.stem << " as the voices play it";
    }
}

namespace
{
    // The question in front of the open file dialog, or null.
    KivOverwriteQuestion* overwriteQuestion()
    {
        // The question is looked for among the children of the dialog's parent, and only while it
        // is showing.
        auto* dialog = KivEditorTestRig::openFileDialog();

        if (dialog == nullptr || dialog->getParentComponent() == nullptr)
            return nullptr;

        return KivVisiblePart::inside<KivOverwriteQuestion> (*dialog->getParentComponent(), [] (KivOverwriteQuestion& q) { return q.isShowing(); });
    }
}

// The dialog of "Save and use sample..." proposes the sample's name with the extension of the file
// it writes, in the folder of the last sample save, and the file written is exactly that name: an
// AIFF or FLAC sample is not proposed (and then written) as "bd_01.flac.wav". When a file of that
// name is there already, the question before overwriting asks about it.
TEST (KivSampleTruncation, SaveAndUseProposesTheSamplesNameAsAWavFileAndWritesExactlyThat)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    struct Case { const char* sample; juce::AudioFormat& format; bool wavThere; };
    const Case cases[] {
        { "bd_01.flac", flac, false }, { "bd_01.aiff", aiff, false }, { "bd_01.wav", wav, false },
        { "bd_01.flac", flac, true },  { "bd_01.aiff", aiff, true },  { "bd_01.wav", wav, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sample) + (c.wavThere ? ", bd_01.wav in the folder" : ""));
        // Fresh source and save folders for each case keep the files of one case out of the next.
        Folder sources, saves;
        const auto sample = sources.dir.getChildFile (c.sample);
        ASSERT_TRUE (KivAudioFixtures::writeAudio (sample, c.format, KivAudioFixtures::makeBuffer (2, 4000, [] (int, int i) { return 0.5f * (float) (i % 100) / 100.0f; }),
                                                   44100.0, 16));
        const auto proposed = saves.dir.getChildFile ("bd_01.wav");

        if (c.wavThere)
            ASSERT_TRUE (proposed.replaceWithText ("the user's file"));

        KivPadEditorFixture page (0);
        // The save folder is set as the current samples path, the folder where the dialog is
        // expected to open.
        page.rig.core->setProperty (KivConstants::SettingsKey::currentSamplesPath, saves.dir.getFullPathName());
        page.params().assignSampleToMapping (0, 0, sample.getFullPathName());
        auto& mapping = page.rig.core->getSampler().getMapping (0, 0);
        const auto plays = [&] (const juce::File& file)
        {
            return mapping.path == file.getFullPathName() && mapping.loadedSample.load() != nullptr && mapping.length.load() > 0;
        };
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return plays (sample); })) << "the sample never loaded";

        page.page().waveform->sampleMenuResult (KivWaveformComponent::saveSample);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() != nullptr; }));
        auto& dialog = *KivEditorTestRig::openFileDialog();
        auto* browser = KivVisiblePart::inside<juce::FileBrowserComponent> (dialog);
        ASSERT_NE (browser, nullptr);
        auto* field = KivVisiblePart::inside<juce::TextEditor> (*browser);
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (browser->getRoot(), saves.dir);
        // Whatever the source's format, the proposed name is the sample's base name with .wav.
        EXPECT_EQ (field->getText(), "bd_01.wav") << "the proposal";

        // Taken as proposed: "Save" clicked.
        auto* save = KivVisiblePart::inside<juce::TextButton> (dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Save"; });
        ASSERT_NE (save, nullptr);
        page.rig.click (*save);

        if (c.wavThere)
        {
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([] { return overwriteQuestion() != nullptr; })) << "not asked before overwriting";
            // The existing file still holds its text while the question is open, so nothing is
            // written before the answer.
            EXPECT_EQ (proposed.loadFileAsString(), "the user's file") << "replaced before the answer";

            if (auto* question = overwriteQuestion())
            {
                EXPECT_EQ (question->text.getText(), KivOverwriteQuestion::textFor (proposed));
                // Confirming the overwrite lets the save go ahead.
                page.rig.click (question->okButton);
            }
        }

        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return plays (proposed); })) << "the pad plays " << mapping.path;
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() == nullptr; }));
        juce::StringArray written;
        // Lists files and folders alike, so any stray temporary file or second name would show up
        // beside bd_01.wav.
        for (const auto& entry : saves.dir.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            written.add (entry.getFileName());
        EXPECT_EQ (written.joinIntoString (", "), "bd_01.wav");
        // A reader is created only when the file exists, and otherwise it stays null.
        const auto reader = proposed.existsAsFile() ? readerFor (proposed) : nullptr;
        EXPECT_NE (reader, nullptr) << "bd_01.wav holds no WAV audio";
        // The written file keeps all 4000 frames, because this save does not truncate.
        EXPECT_EQ (reader != nullptr ? (int) reader->lengthInSamples : 0, 4000);
        EXPECT_EQ (page.rig.core->getSamplePath (0, 0), proposed.getFullPathName());
    }
}
