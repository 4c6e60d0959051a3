// Sample files offered the ways a user offers them in the real editor: an AIFF named ".wav" (drum
// kits ship them) plays through a kit, a drop from another program and the browser; files that
// cannot be samples are accepted while dragged (only their name is looked at then) and refused at
// the drop on a mapping tab or on ADD with the reason; "PREVIEW" on such a file tells it once.
#include "KivRefusedFilesFixture.h"

#include "editor/browsers/KivSampleBrowserComponent.h"
#include "editor/padeditor/KivMappingEditorComponent.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace misnamed
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;

    // A constant level in an AIFF file named ".wav": whatever plays it shows that level.
    juce::File aiffNamedWav (const juce::File& folder, const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        juce::AiffAudioFormat aiff;
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, aiff, KivAudioFixtures::makeBuffer (2, 48000, [] (int, int) { return 0.5f; }),
                                                   rate, 16));
        return file;
    }

    juce::File bytesFile (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    bool holdsAudioOf (KivCore& core, int pad, const juce::File& file)
    {
        const juce::ScopedLock sl (core.getSampler().getLock());
        const auto& mapping = core.getSampler().getMapping (pad, 0);
        const auto* sample = mapping.loadedSample.load();
        return mapping.path == file.getFullPathName() && sample != nullptr && sample->errorText.isEmpty()
            && sample->getLength() == 48000;
    }

    // The host plays the pad's note: the loudest of the next blocks of the main output.
    float peakOfPadNote (KivCore& core, int pad)
    {
        float peak = 0.0f;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, core.getSampler().getPad (pad).midikey.load(), (juce::uint8) 127), 0);

        for (int i = 0; i < 6; ++i)
        {
            juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), block);
            buffer.clear();
            core.processBlock (buffer, midi);
            midi.clear();
            peak = juce::jmax (peak, buffer.getMagnitude (0, 0, block), buffer.getMagnitude (1, 0, block));
        }

        return peak;
    }

    // A browser row dragged with the mouse onto a target; `whileOver` runs with the pointer over
    // the target, before the release.
    void dragRowOver (KivEditorTestRig& rig, KivFileListEntryComponent& row, juce::Component& target, const std::function<void()>& whileOver)
    {
        const auto from = rig.window().getLocalPoint (&row, row.getLocalBounds().getCentre().translated (-60, 0)).toFloat();
        const auto to = rig.input().centreOf (target);

        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! rig.content().isDragAndDropActive(); }));
        rig.input().pressAt (from);
        rig.input().dragTo (from.translated (0.0f, 8.0f));
        ASSERT_TRUE (rig.content().isDragAndDropActive());
        rig.input().dragTo (to);
        rig.input().dragTo (to.translated (1.0f, 1.0f));
        whileOver();
        rig.input().releaseAt (to.translated (1.0f, 1.0f));
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! rig.content().isDragAndDropActive(); }));
    }
}

TEST (KivMisnamedSamples, AnAiffNamedWavPlaysThroughAKitADropAndTheBrowser)
{
    using namespace misnamed;
    const auto folder = browsertest::freshFolder ("misnamed");
    const auto snare = aiffNamedWav (folder, "hydrogen snare.wav");

    KivEditorTestRig rig;
    auto& core = *rig.core;
    core.setRateAndBufferSizeDetails (rate, block);
    core.prepareToPlay (rate, block);

    // A kit naming the file on pad 0, saved and then replaced by the empty kit.
    const auto kit = folder.getChildFile ("Hydrogen Kit.kivbeat");
    core.getParams().setSamplePath (0, 0, snare.getFullPathName(), false, true, false, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! core.getSampler().isLoading() && core.getSampler().getMapping (0, 0).path.isNotEmpty(); }));
    ASSERT_TRUE (core.savePreset (kit.getFullPathName()).wasOk());
    core.loadInitPreset (false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getMapping (0, 0).path.isEmpty(); }));

    rig.openEditor();
    rig.window().setSize (1400, 1002);
    auto& browser = *rig.content().sampleBrowser;
    auto& grid = *rig.content().padGrid;
    refusededitor::ToldLog told;

    // The pad plays the file: its mapping holds the whole file, and the host hears it.
    const auto playsOn = [&] (int pad, const char* way)
    {
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return holdsAudioOf (core, pad, snare); })) << way;
        EXPECT_GT (peakOfPadNote (core, pad), 0.1f) << way;
    };

    const auto doubleClickInTab = [&] (int tab, const juce::File& file)
    {
        browser.setTab (tab);
        browser.navigation.changeDirectory (folder, {});
        ASSERT_TRUE (browsertest::settle (browser.navigation));
        auto* row = refusededitor::rowNamed (browser.navigation, file.getFileName());
        ASSERT_NE (row, nullptr) << file.getFileName();
        rig.input().doubleClick (*row);
    };

    // The kit, double-clicked in the KITS tab.
    doubleClickInTab (0, kit);
    playsOn (0, "kit");

    // Dropped from another program onto pad 6: taken while dragged, loaded at the drop.
    const auto onPad6 = rig.input().centreOf (grid.getPadView (6));
    EXPECT_TRUE (rig.input().dragFilesOver ({ snare.getFullPathName() }, onPad6));
    EXPECT_TRUE (rig.input().dropFilesAt ({ snare.getFullPathName() }, onPad6));
    playsOn (6, "drop");

    // Pad 9 clicked (the browser's target), the file double-clicked in the SAMPLES tab.
    rig.click (grid.getPadView (9));
    ASSERT_EQ (browser.getTargetPad(), 9);
    doubleClickInTab (1, snare);
    playsOn (9, "browser");

    EXPECT_TRUE (told.take (rig).empty());
}

TEST (KivMisnamedSamples, FilesAreTakenByNameWhileDraggedAndARefusedDropOnATabOrAddSaysWhy)
{
    using namespace misnamed;
    using namespace refusededitor;
    const auto folder = browsertest::freshFolder ("tab drops");
    const auto notes = bytesFile (folder, "notes.wav", juce::MemoryBlock ("these are my notes, not audio", 29));
    const auto song = bytesFile (folder, "song.m4a", KivAudioFixtures::fileBytes (aiffNamedWav (folder, "for m4a.wav")));
    const auto pipe = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto wavNamedTxt = writeTone (folder.getChildFile ("snare.txt"));

    EditorWithPad editor (folder);
    auto& rig = editor.rig;
    editor.grid().showPadEditor (EditorWithPad::pad);
    auto& tabs = *editor.grid().padEditor->mappingEditor;
    auto& tab = tabs.getTab (0);
    ASSERT_TRUE (tab.isShowing());
    ToldLog told;

    // Only the name counts while dragging: a WAV named ".txt" is not taken, whatever it holds.
    EXPECT_FALSE (rig.input().dragFilesOver ({ wavNamedTxt.getFullPathName() }, rig.input().centreOf (tab)));
    EXPECT_FALSE (tab.dropHover);
    rig.input().dragFilesAway ({ wavNamedTxt.getFullPathName() });

    struct Offer
    {
        const char* way;
        juce::File file;
        const char* why;
    };

    const Offer offers[] {
        { "from outside onto the tab", notes, "no decoder can read it: its content is not WAV, AIFF, FLAC, Ogg Vorbis or MP3 audio" },
        { "from outside onto the tab", song, "no decoder can read it: m4a files cannot be decoded on this system" },
        { "from outside onto the tab", pipe, "it is not a regular file" },
        { "a browser row onto the tab", notes, "no decoder can read it: its content is not WAV" },
        { "a browser row onto ADD", notes, "no decoder can read it: its content is not WAV" },
    };

    for (const auto& offer : offers)
    {
        SCOPED_TRACE (juce::String (offer.way) + ": " + offer.file.getFileName());
        const auto path = offer.file.getFullPathName();

        if (juce::String (offer.way).startsWith ("from outside"))
        {
            const auto at = rig.input().centreOf (tab);
            EXPECT_TRUE (rig.input().dragFilesOver ({ path }, at)) << "taken while dragged";
            EXPECT_TRUE (tab.dropHover);
            EXPECT_TRUE (rig.input().dropFilesAt ({ path }, at));
        }
        else
        {
            editor.showFolder (1, folder);
            auto* row = rowNamed (editor.navigation(), offer.file.getFileName());
            ASSERT_NE (row, nullptr);
            const bool ontoAdd = juce::String (offer.way).endsWith ("ADD");
            dragRowOver (rig, *row, ontoAdd ? static_cast<juce::Component&> (tabs.addButton) : tab,
                         [&] { EXPECT_TRUE (ontoAdd ? tabs.addButton.dragHover : tab.dropHover) << "taken while dragged"; });
        }

        const auto messages = told.take (editor.rig);
        EXPECT_TRUE (editor.holdsTheUsersSample());
        EXPECT_EQ (editor.core().getSampler().getPad (EditorWithPad::pad).numMappings.load(), 1) << "no mapping added";
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, "KIV-Beat: Sample not loaded");
        EXPECT_TRUE (messages[0].text.startsWith ("Failed to read file: " + path + " (" + offer.why)) << messages[0].text;
    }

    // A readable file dropped the same way becomes the mapping's sample without a word.
    const auto snare = aiffNamedWav (folder, "hydrogen snare.wav");
    EXPECT_TRUE (rig.input().dragFilesOver ({ snare.getFullPathName() }, rig.input().centreOf (tab)));
    EXPECT_TRUE (rig.input().dropFilesAt ({ snare.getFullPathName() }, rig.input().centreOf (tab)));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return holdsAudioOf (editor.core(), EditorWithPad::pad, snare); }));
    EXPECT_TRUE (told.take (editor.rig).empty());
}

TEST (KivMisnamedSamples, PreviewOnAFileThatCannotBeASampleTellsItOnceAndKeepsThePadsSample)
{
    using namespace misnamed;
    using namespace refusededitor;
    const auto folder = browsertest::freshFolder ("preview refusals");
    const auto first = writeTone (folder.getChildFile ("a first.wav"));
    const auto broken = bytesFile (folder, "b broken.wav", juce::MemoryBlock ("not audio at all", 16));
    const auto last = writeTone (folder.getChildFile ("c last.wav"));

    EditorWithPad editor (folder);
    auto& rig = editor.rig;
    auto& preview = rig.content().sampleBrowser->preview;
    auto& list = editor.navigation().fileList;
    ToldLog told;
    editor.showFolder (1, folder);

    // The broken row selected first, then "PREVIEW" switched on: the same check as a row's.
    auto* row = rowNamed (editor.navigation(), broken.getFileName());
    ASSERT_NE (row, nullptr);
    rig.click (*row);
    EXPECT_TRUE (told.take (editor.rig).empty()) << "a selection alone loads nothing";
    rig.click (preview.previewToggle);
    ASSERT_TRUE (preview.previewToggle.getToggleState());

    auto messages = told.take (editor.rig);
    EXPECT_TRUE (editor.holdsTheUsersSample());
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "KIV-Beat: Sample not loaded");
    EXPECT_TRUE (messages[0].text.startsWith ("Failed to read file: " + broken.getFullPathName() + " (")) << messages[0].text;

    // Arrowing over it again and again loads the readable rows and tells nothing more.
    const auto pathOfPad = [&] { return editor.core().getSamplePath (EditorWithPad::pad, 0); };
    const std::pair<int, juce::File> steps[] { { juce::KeyPress::downKey, last }, { juce::KeyPress::upKey, broken },
                                               { juce::KeyPress::upKey, first }, { juce::KeyPress::downKey, broken },
                                               { juce::KeyPress::downKey, last } };
    juce::String loaded = pathOfPad();

    for (const auto& [key, file] : steps)
    {
        SCOPED_TRACE (file.getFileName());
        // The list's own key handling, as when it has the keyboard focus (the private X server
        // has no window manager to give the window the focus).
        EXPECT_TRUE (list.keyPressed (juce::KeyPress (key)));
        ASSERT_EQ (list.rows[list.currentIndex]->file, file);

        if (file != broken)
            loaded = file.getFullPathName();

        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! editor.core().getSampler().isLoading() && pathOfPad() == loaded; }))
            << pathOfPad();
        EXPECT_TRUE (told.take (editor.rig).empty());
    }

    // "PREVIEW" off: the pad's own sample is back.
    rig.click (preview.previewToggle);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return editor.holdsTheUsersSample(); }));
    EXPECT_TRUE (told.take (editor.rig).empty());
}
