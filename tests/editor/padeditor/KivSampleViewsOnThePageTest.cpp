// The sample views inside the real editor's pad editor page: a loaded sample shown by the views,
// a marker dragged and a window wheeled on the page, a finished load refreshing the marker texts
// and the sample settings, and the grid's tick moving the play cursor of a note from the host.
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/padeditor/KivSamplePosition.h"
#include "editor/pads/KivDrumPadsComponent.h"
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
