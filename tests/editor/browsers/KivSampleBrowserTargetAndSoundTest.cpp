// The sample browser against the rest of the real editor and the real processor: the pad editor
// page naming the browser's load target, a file row dragged with the mouse onto a pad, and the
// audition heard in the blocks the host renders.
#include "BrowserTestSupport.h"

#include "editor/browsers/KivSampleBrowserComponent.h"
#include "editor/padeditor/KivMappingEditorComponent.h"
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivBottomComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

using namespace browsertest;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;

    /** A stereo file of constant level: whatever plays it shows that level in the output. */
    juce::File writeLevel (const juce::File& folder, const juce::String& name, float level, int frames = 48000)
    {
        auto file = folder.getChildFile (name);
        juce::WavAudioFormat wav;
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (2, frames, [level] (int, int) { return level; }),
                                                   rate, 24));
        return file;
    }

    /** One block of the host's audio callback; the peak of the main output's two channels. */
    float renderPeak (KivCore& core, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), block);
        buffer.clear();
        core.processBlock (buffer, midi);
        return juce::jmax (buffer.getMagnitude (0, 0, block), buffer.getMagnitude (1, 0, block));
    }

    struct BrowserRig
    {
        BrowserRig()
        {
            rig.core->setRateAndBufferSizeDetails (rate, block);
            rig.core->prepareToPlay (rate, block);
        }

        void open()
        {
            rig.openEditor();
            rig.window().setSize (1400, 1002);
            browser().setTab (1);
        }

        void showFolder (const juce::File& folder)
        {
            browser().navigation.changeDirectory (folder, {});
            ASSERT_TRUE (settle (browser().navigation));
        }

        KivFileListEntryComponent& row (const juce::String& name)
        {
            for (auto* r : browser().navigation.fileList.rows)
                if (r->file.getFileName() == name)
                    return *r;

            ADD_FAILURE() << "no row " << name;
            return *browser().navigation.fileList.rows.getFirst();
        }

        juce::Point<float> at (juce::Component& c, juce::Point<int> offset = {})
        {
            return rig.window().getLocalPoint (&c, c.getLocalBounds().getCentre() + offset).toFloat();
        }

        KivSampleBrowserComponent& browser() { return *rig.content().sampleBrowser; }
        KivDrumPadsComponent& grid() { return *rig.content().padGrid; }
        KivMapping& mapping (int pad, int m) { return rig.core->getSampler().getMapping (pad, m); }

        KivEditorTestRig rig;
    };
}

TEST (KivSampleBrowserTarget, PreviewModeLoadsIntoThePadAndMappingThePageShowsAndGivesTheOldSampleBack)
{
    const auto folder = freshFolder ("target");
    const auto original = writeLevel (folder, "original.wav", 0.25f);
    const auto other = writeLevel (folder, "other.wav", 0.125f);
    const auto picked = writeLevel (folder, "picked.wav", 0.5f);

    BrowserRig r;
    auto& sampler = r.rig.core->getSampler();
    sampler.addMapping (5);
    sampler.addMapping (5);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return sampler.getPad (5).numMappings.load() == 3; }));
    r.rig.core->loadFile (other.getFullPathName(), 5, 0, false);
    r.rig.core->loadFile (original.getFullPathName(), 5, 2, false);
    r.rig.core->loadFile (other.getFullPathName(), 0, 0, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping (5, 2).path == original.getFullPathName()
                                                           && r.mapping (0, 0).path == other.getFullPathName(); }));

    r.open();
    r.showFolder (folder);

    // The page opened on pad 5 and its third mapping tab clicked: that pair is the target.
    r.grid().showPadEditor (5);
    ASSERT_TRUE (r.grid().isPadEditorShown());
    auto& tab = r.grid().padEditor->mappingEditor->getTab (2);
    ASSERT_TRUE (tab.isShowing());
    r.rig.click (tab);
    EXPECT_EQ (r.browser().getTargetPad(), 5);
    EXPECT_EQ (r.browser().getTargetMapping(), 2);

    r.rig.click (r.browser().preview.previewToggle);
    ASSERT_TRUE (r.browser().preview.previewToggle.getToggleState());
    r.rig.input().pressAt (r.at (r.row ("picked.wav"), { -60, 0 }));
    r.rig.input().releaseAt (r.at (r.row ("picked.wav"), { -60, 0 }));

    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping (5, 2).path == picked.getFullPathName(); }))
        << r.mapping (5, 2).path;
    EXPECT_EQ (r.mapping (5, 0).path, other.getFullPathName()) << "the pad's other mappings keep theirs";
    EXPECT_EQ (r.mapping (0, 0).path, other.getFullPathName()) << "pad 0 is not the target";

    // PREVIEW off: the sample the mapping had before the browser touched it is back.
    r.rig.click (r.browser().preview.previewToggle);
    EXPECT_FALSE (r.browser().preview.previewToggle.getToggleState());
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping (5, 2).path == original.getFullPathName(); }))
        << r.mapping (5, 2).path;
    EXPECT_EQ (r.mapping (0, 0).path, other.getFullPathName());

    // Another pad clicked on the grid while the page is open: its shown mapping becomes the target.
    r.grid().padSelected (0);
    EXPECT_EQ (r.browser().getTargetPad(), 0);
    EXPECT_EQ (r.browser().getTargetMapping(), 0);
}

// While "PREVIEW" has put another file on the shown pad and keeps the pad's own sample to give
// back, the bottom panel writes the pad's name in orange; with the sample back it is as before.
TEST (KivSampleBrowserTarget, ThePadNameIsOrangeWhilePreviewHoldsThePadsOwnSample)
{
    const auto folder = freshFolder ("orange");
    const auto original = writeLevel (folder, "original.wav", 0.25f);
    const auto picked = writeLevel (folder, "picked.wav", 0.5f);

    BrowserRig r;
    r.rig.core->loadFile (original.getFullPathName(), 3, 0, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping (3, 0).path == original.getFullPathName(); }));
    r.open();
    r.showFolder (folder);
    r.grid().padSelected (3);

    auto& name = r.rig.content().bottomPanel->padName;
    const auto normal = name.findColour (juce::Label::textColourId);
    const juce::Colour orange (0xffffaa00);
    ASSERT_NE (normal, orange);
    auto showsOrange = [&] {
        const auto picture = KivEditorTestRig::snapshot (name);
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y) == orange)
                    return true;
        return false;
    };

    r.rig.click (r.browser().preview.previewToggle);
    r.rig.input().pressAt (r.at (r.row ("picked.wav"), { -60, 0 }));
    r.rig.input().releaseAt (r.at (r.row ("picked.wav"), { -60, 0 }));
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping (3, 0).path == picked.getFullPathName(); }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return name.findColour (juce::Label::textColourId) == orange; }));
    EXPECT_TRUE (showsOrange());

    // Another pad shown: "PREVIEW" gives pad 3 its sample back and the name is no longer orange.
    r.grid().padSelected (4);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping (3, 0).path == original.getFullPathName(); }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return name.findColour (juce::Label::textColourId) == normal; }));
    r.grid().padSelected (3);

    // "PREVIEW" switched off by its button gives the sample back too.
    r.rig.click (r.browser().preview.previewToggle);
    ASSERT_TRUE (r.browser().preview.previewToggle.getToggleState());
    r.rig.input().pressAt (r.at (r.row ("picked.wav"), { -60, 0 }));
    r.rig.input().releaseAt (r.at (r.row ("picked.wav"), { -60, 0 }));
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping (3, 0).path == picked.getFullPathName(); }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return name.findColour (juce::Label::textColourId) == orange; }));

    r.rig.click (r.browser().preview.previewToggle);
    EXPECT_FALSE (r.browser().preview.previewToggle.getToggleState());
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping (3, 0).path == original.getFullPathName(); }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return name.findColour (juce::Label::textColourId) == normal; }));
    EXPECT_FALSE (showsOrange());
}

TEST (KivSampleBrowserTarget, AFileRowDraggedOntoAPadLoadsThereAndThePadSoundsIt)
{
    const auto folder = freshFolder ("dropped");
    const auto sample = writeLevel (folder, "snare.wav", 0.5f);

    BrowserRig r;
    r.open();
    r.showFolder (folder);

    auto& pad = r.grid().getPadView (6);
    ASSERT_TRUE (pad.isShowing());
    auto& row = r.row ("snare.wav");
    const auto start = r.at (row, { -60, 0 });
    r.rig.input().pressAt (start);
    r.rig.input().dragTo (start.translated (0.0f, 12.0f));
    ASSERT_TRUE (r.rig.content().isDragAndDropActive());
    r.rig.input().dragTo (r.at (pad, { 0, 10 }));
    r.rig.input().dragTo (r.at (pad, { 2, 12 }));
    r.rig.input().releaseAt (r.at (pad, { 2, 12 }));

    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping (6, 0).path == sample.getFullPathName()
                                                           && r.mapping (6, 0).loadedSample.load() != nullptr; }))
        << r.mapping (6, 0).path;
    EXPECT_TRUE (r.mapping (0, 0).path.isEmpty()) << "the drop went to the pad under the mouse only";
    EXPECT_EQ (r.grid().getCurrentPad(), 6);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! r.rig.content().isDragAndDropActive(); }));

    // The host plays the pad's note: the dropped sample's level is in the output.
    EXPECT_EQ (renderPeak (*r.rig.core), 0.0f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, r.rig.core->getSampler().getPad (6).midikey.load(), (juce::uint8) 127), 0);
    auto heard = renderPeak (*r.rig.core, midi);

    for (int i = 0; i < 4; ++i)
        heard = juce::jmax (heard, renderPeak (*r.rig.core));

    EXPECT_GT (heard, 0.1f) << "the dropped sample sounds on the pad";
}

TEST (KivSampleBrowserTarget, AnAuditionIsHeardInTheHostsBlocksAndStopsWithThePlayButton)
{
    const auto folder = freshFolder ("audition");
    writeLevel (folder, "long.wav", 0.5f, 10 * 48000);
    touch (folder, "broken.wav");

    BrowserRig r;
    r.open();
    r.showFolder (folder);
    auto& preview = r.browser().preview;

    if (! preview.auditionToggle.getToggleState())
        r.rig.click (preview.auditionToggle);
    ASSERT_TRUE (preview.auditionToggle.getToggleState());
    EXPECT_EQ (renderPeak (*r.rig.core), 0.0f) << "silent before a row is selected";

    r.rig.input().pressAt (r.at (r.row ("long.wav"), { -60, 0 }));
    r.rig.input().releaseAt (r.at (r.row ("long.wav"), { -60, 0 }));
    EXPECT_TRUE (r.rig.core->isSamplePreviewPlaying()) << "playing from the request on, before the worker has the job";
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return preview.playButton.getToggleState(); }));

    // The preview decodes on its worker; blocks go on until it sounds, as a host's would.
    float level = 0.0f;
    ASSERT_TRUE (KivTestWait::until ([&] { return level > 0.0f; }, [&] { level = renderPeak (*r.rig.core); }));
    level = juce::jmax (level, renderPeak (*r.rig.core));

    const auto volume = (float) preview.volumeSlider.getValue();
    const auto gain = (1.333333f * volume) * (1.333333f * volume);
    EXPECT_NEAR (level, 0.5f * gain, 0.05f * gain) << "the file's level at the volume's gain";
    EXPECT_TRUE (r.rig.core->isSamplePreviewPlaying());

    // The play button stops it: the blocks after are silent though the file has seconds left.
    r.rig.click (preview.playButton);
    EXPECT_FALSE (preview.playButton.getToggleState());
    renderPeak (*r.rig.core);
    EXPECT_EQ (renderPeak (*r.rig.core), 0.0f);
    EXPECT_FALSE (r.rig.core->isSamplePreviewPlaying());

    // A file that cannot be read: nothing sounds and the play button falls back.
    r.rig.input().pressAt (r.at (r.row ("broken.wav"), { -60, 0 }));
    r.rig.input().releaseAt (r.at (r.row ("broken.wav"), { -60, 0 }));
    float heard = 0.0f;
    EXPECT_TRUE (KivTestWait::until ([&] { return ! r.rig.core->isSamplePreviewPlaying() && ! preview.playButton.getToggleState(); },
                                     [&] { heard = juce::jmax (heard, renderPeak (*r.rig.core)); KivEditorTestRig::deliverPending(); }));
    EXPECT_EQ (heard, 0.0f);
}
