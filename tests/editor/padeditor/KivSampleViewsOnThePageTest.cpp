// The sample views inside the real editor's pad editor page: a loaded sample shown by the views,
// a marker dragged and a window wheeled on the page, a finished load refreshing the marker texts
// and the sample settings, and the grid's tick moving the play cursor of a note from the host.
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/padeditor/KivSamplePosition.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using namespace KivConstants;

    struct PageRig
    {
        PageRig()
        {
            folder.createDirectory();
            juce::WavAudioFormat wav;
            EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeTones (2, 88201, 44100.0), 44100.0, 24));
            rig.core->loadFile (file.getFullPathName(), 0, 0, false);
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return mapping().length.load() == 88201; }));

            rig.openEditor();
            rig.window().setSize (1400, 1002);
            rig.pressKey (juce::KeyPress ('e'));
            KivEditorTestRig::deliverPending();
        }

        ~PageRig() { folder.deleteRecursively(); }

        KivPadEditorComponent& page() { return *rig.content().padGrid->padEditor; }
        KivMapping& mapping() { return rig.core->getSampler().getMapping (0, 0); }
        juce::Point<float> at (juce::Component& c, juce::Point<int> p) { return rig.window().getLocalPoint (&c, p).toFloat(); }

        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kiv-page", "", false) };
        juce::File file { folder.getChildFile ("tone.wav") };
        KivEditorTestRig rig;
    };

    // What the view shows for a mapping without audio: its text, light grey in the regular face
    // at 15 pixels, centred on the view's dark background, on two lines at most.
    juce::Image pictureOfText (juce::Rectangle<int> area, const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff212121));
        g.setColour (juce::Colour (0xffbbbbbb));
        g.setFont (makeFont (15.0f, 0, KivConstants::Editor::typefaceName));
        g.drawFittedText (text, area.withZeroOrigin(), juce::Justification::centred, 2, 1.0f);
        return image;
    }

    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return -1;

        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++count;
        return count;
    }

    // A crash cymbal: noise decaying over the whole sample, and a second, sharper hit halfway.
    juce::AudioBuffer<float> crashWithSecondHit (int frames, int hitFrame)
    {
        juce::AudioBuffer<float> audio (2, frames);
        juce::Random random (3);

        for (int i = 0; i < frames; ++i)
        {
            auto value = 0.3f * std::exp (-3.0f * (float) i / (float) frames) * (random.nextFloat() * 2.0f - 1.0f);

            if (i >= hitFrame)
                value += 0.6f * std::exp (-(float) (i - hitFrame) / 400.0f) * std::sin (0.2f * (float) (i - hitFrame) + 1.5f);

            audio.setSample (0, i, value);
            audio.setSample (1, i, value);
        }

        return audio;
    }

    // The pad's note rendered until the voice has ended; the left output channel.
    std::vector<float> renderPadNote (KivCore& core, int note)
    {
        constexpr int block = 512;
        std::vector<float> heard;
        juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), block);

        for (int b = 0; b < 400; ++b)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
            core.processBlock (buffer, midi);
            heard.insert (heard.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }

        return heard;
    }

    // First and last frame louder than the floor, and the first frame after `from` that reaches
    // half the loudest one after it: where the sound starts and ends, and where the hit lands.
    struct Sounding { int first = -1, last = -1, hit = -1; };

    Sounding soundingOf (const std::vector<float>& samples, int hitSearchFrom)
    {
        Sounding s;
        float peak = 0.0f;

        for (int i = 0; i < (int) samples.size(); ++i)
        {
            const auto v = std::abs (samples[(size_t) i]);
            if (v > 1.0e-5f)
                s.last = (s.first < 0 ? (s.first = i) : i);
            if (i >= hitSearchFrom)
                peak = juce::jmax (peak, v);
        }

        for (int i = hitSearchFrom; i < (int) samples.size() && s.hit < 0; ++i)
            if (std::abs (samples[(size_t) i]) >= 0.5f * peak)
                s.hit = i;

        return s;
    }
}

TEST (KivSampleViewsOnThePage, TheViewsShowTheLoadedSampleAndTakeTheMouse)
{
    PageRig r;
    auto& page = r.page();
    ASSERT_TRUE (r.rig.content().padGrid->isPadEditorShown());
    EXPECT_TRUE (page.overview->hasWindow());
    EXPECT_EQ (page.overview->getVisibleEnd(), 88200);
    EXPECT_EQ (page.overview->waveformHeight, 294.0f);
    EXPECT_EQ (page.markersOverlay->getEditor (KivStartEndMarkersOverlay::endMarker).getText(), "88200");
    EXPECT_FLOAT_EQ (page.sampleSettings->getSampleSeconds(), 88201.0f / 44100.0f);
    EXPECT_EQ (page.mappingDetails->fileNameLine->getShownName(), "tone.wav");

    // The start marker dragged on the page by 100 pixels moves by the window's samples per pixel.
    auto& markers = *page.markersOverlay;
    const auto w = markers.getWidth();
    r.rig.input().pressAt (r.at (markers, { 1, 150 }));
    r.rig.input().dragTo (r.at (markers, { 101, 150 }));
    r.rig.input().releaseAt (r.at (markers, { 101, 150 }));
    const auto moved = (int) (100.0 * 88200 / w);
    EXPECT_EQ (KivSamplePosition::of (r.mapping().start.load(), 88201), moved);

    // The wheel over a marker reaches the page's waveform, which zooms the window.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    const auto markerX = page.overview->sampleToX (moved);
    r.rig.window().getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                                r.at (markers, { markerX + 2, 200 }), juce::Time::currentTimeMillis(), wheel);
    EXPECT_LT (page.overview->getVisibleEnd() - page.overview->getVisibleStart(), 88200);

    // A drag on the bare waveform scrolls the zoomed window: nothing lying over it takes the drag.
    const auto before = page.overview->getVisibleStart();
    r.rig.input().pressAt (r.at (*page.waveform, { w / 2, 120 }));
    r.rig.input().dragTo (r.at (*page.waveform, { w / 2 - 50, 120 }));
    r.rig.input().releaseAt (r.at (*page.waveform, { w / 2 - 50, 120 }));
    EXPECT_GT (page.overview->getVisibleStart(), before);

    // Another page: the markers leave, the slice page draws the waveform faint.
    page.showPage (KivPadEditorComponent::slicePage);
    EXPECT_EQ (page.markersOverlay->getParentComponent(), nullptr);
    EXPECT_TRUE (page.waveform->isSliceDisplay());
    page.showPage (KivPadEditorComponent::samplePage);
    EXPECT_FALSE (page.waveform->isSliceDisplay());
}

TEST (KivSampleViewsOnThePage, TheGridsTickMovesThePlayCursorOfAHostNote)
{
    PageRig r;
    auto& core = *r.rig.core;
    core.setRateAndBufferSizeDetails (44100.0, 512);
    core.prepareToPlay (44100.0, 512);

    std::thread audio ([&core, note = core.getSampler().getPad (0).midikey.load()] {
        juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), 512);
        for (int block = 0; block < 30; ++block)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            core.processBlock (buffer, midi);
        }
    });
    audio.join();

    const auto position = r.mapping().playPosition.load();
    ASSERT_GT (position, 0);
    r.rig.content().padGrid->step();
    auto& page = r.page();
    EXPECT_EQ (page.waveform->getPlayCursor().getX(), page.overview->sampleToX (position) - 3);
    core.releaseResources();
}

// A kit's sample that no format reads, and one that is not where the kit says: the view shows
// why it has no waveform instead of staying blank. (A drop judges the file first and refuses it,
// so such a sample only arrives through a kit.)
TEST (KivSampleViewsOnThePage, AFileThatFailedToReadOrIsMissingShowsWhyInTheView)
{
    PageRig r;
    auto& view = *r.page().waveform;
    auto& sampler = r.rig.core->getSampler();
    const auto broken = r.folder.getChildFile ("broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("no audio in here"));
    const auto gone = r.folder.getChildFile ("moved away/crash.wav");

    r.rig.core->loadFile (broken.getFullPathName(), 0, 0, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&]
    {
        const juce::ScopedLock lock (sampler.getLock());
        const auto* sample = r.mapping().loadedSample.load();
        return ! sampler.hasLoadingJobs() && sample != nullptr && sample->errorText.isNotEmpty();
    }));
    KivEditorTestRig::waitForPostedMessages();
    const auto failed = KivEditorTestRig::snapshot (view);
    EXPECT_EQ (differingPixels (failed, pictureOfText (view.getLocalBounds(), "Failed to read file: " + broken.getFullPathName())), 0)
        << "the failure and the path";

    // A kit's sample that has moved away.
    r.rig.core->loadFile (gone.getFullPathName(), 0, 0, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! sampler.hasLoadingJobs() && r.mapping().missing.load(); }));
    KivEditorTestRig::waitForPostedMessages();
    const auto missing = KivEditorTestRig::snapshot (view);
    EXPECT_EQ (differingPixels (missing, pictureOfText (view.getLocalBounds(), "Missing Sample")), 0);
    EXPECT_GT (differingPixels (missing, pictureOfText (view.getLocalBounds(), {})), 0) << "not blank";

    // The failed read is also told in an alert over the editor.
    EXPECT_TRUE (r.rig.content().alerts->isShowingAlert()) << "the failure is told";
    EXPECT_EQ (r.rig.content().alerts->box.getNotice().title, "KIV-Beat: Sample not loaded");
}

// Stretched at a ratio of 1 (FIX on, the ratio left at 1.00), a crash keeps its length and its
// second hit lands on the same frame, in every stretch algorithm the strip offers.
TEST (KivSampleViewsOnThePage, AStretchAtRatioOneKeepsTheCrashsLengthAndItsHitInPlace)
{
    PageRig r;
    constexpr double rate = 44100.0;
    const int frames = (int) (1.5 * rate), hitFrame = frames / 2 + 17;
    const auto crash = r.folder.getChildFile ("crash.wav");
    juce::WavAudioFormat wav;
    ASSERT_TRUE (KivAudioFixtures::writeAudio (crash, wav, crashWithSecondHit (frames, hitFrame), rate, 24));

    auto& core = *r.rig.core;
    auto& page = r.page();
    page.waveform->filesDropped ({ crash.getFullPathName() }, 300, 100);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! core.getSampler().hasLoadingJobs() && r.mapping().length.load() == frames; }));
    core.setRateAndBufferSizeDetails (rate, 512);
    core.prepareToPlay (rate, 512);
    const auto note = core.getSampler().getPad (0).midikey.load();
    const auto plain = soundingOf (renderPadNote (core, note), hitFrame / 2);
    ASSERT_GT (plain.last, plain.first);
    ASSERT_NEAR (plain.last - plain.first + 1, frames, 16) << "the whole crash plays";

    auto& strip = *page.sampleSettings;
    r.rig.click (strip.stretch);
    r.rig.click (strip.fix);
    ASSERT_EQ (strip.ratioBox.getValue(), 1.0);

    struct Case { int id; const char* name; };
    for (auto c : { Case { 3, "AK4I" }, Case { 1, "SOFT" }, Case { 2, "CRISP" } })
    {
        strip.stretchMode.setSelectedId (c.id, juce::sendNotificationSync);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&]
        {
            const juce::ScopedLock lock (core.getSampler().getLock());
            const auto* sample = r.mapping().loadedSample.load();
            return ! core.getSampler().hasLoadingJobs() && sample != nullptr && sample->stretched && sample->stretchMode == c.id - 1;
        })) << c.name;

        EXPECT_EQ (r.mapping().length.load(), frames) << c.name;
        const auto stretched = soundingOf (renderPadNote (core, note), hitFrame / 2);
        EXPECT_EQ (stretched.first, plain.first) << c.name;
        EXPECT_NEAR (stretched.last, plain.last, 2) << c.name << ": the tail is kept";
        EXPECT_NEAR (stretched.hit, plain.hit, 2) << c.name << ": the hit lands where it was";
    }

    core.releaseResources();
}
