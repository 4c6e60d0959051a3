// The visible-window model of the sample views and the overview strip driven by the mouse: the
// conversions, the window rules (minimum width, truncated range, no window at all), scrolling by
// a pixel, edge and body drags, double clicks, and the mapping keeping its window.
#include "support/KivSampleViewsFixture.h"

#include "editor/padeditor/KivSamplePosition.h"
#include "model/KivConstants.h"

#include <gtest/gtest.h>

namespace
{
    using namespace KivConstants;

    // A double click at x on the strip (the test input spaces its presses too far apart for one).
    void doubleClick (juce::Component& c, float x)
    {
        const juce::Point<float> at { x, (float) c.getHeight() / 2.0f };
        const auto now = juce::Time::getCurrentTime();
        c.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 2, false));
    }
}

TEST (KivWaveformOverview, ConvertsBetweenSamplesAndPixelsOverTheWindow)
{
    KivSampleViewsFixture f;
    f.loadSine (100000);
    ASSERT_EQ (f.overview.getWidth(), 1032);

    f.overview.setVisibleRange (1000, 1000 + 2064); // 2 samples per pixel
    f.overview.updateVisibleRange();

    struct Case { int sample; int x; };
    for (auto c : { Case { 1000, 0 }, Case { 1002, 1 }, Case { 1001, 0 }, Case { 3064, 1032 }, Case { 998, -1 }, Case { 999, -1 } })
        EXPECT_EQ (f.overview.sampleToX (c.sample), c.x) << c.sample;

    EXPECT_EQ (f.overview.xToSample (0), 1000);
    EXPECT_EQ (f.overview.xToSample (10), 1020);
    EXPECT_EQ (f.overview.xToSample (-100000), 0) << "limited to the truncated range";
    EXPECT_EQ (f.overview.xToSample (1 << 20), 99999);
}

TEST (KivWaveformOverview, KeepsTheWindowWideEnoughAndInsideTheTruncatedRange)
{
    KivSampleViewsFixture f;
    f.loadSine (10000);

    struct Case { float truncStart, truncEnd; int start, end; int wantStart, wantEnd; const char* what; };
    const Case cases[] = {
        { 0.0f, 1.0f, 100, 110, 100, 150, "widened to 50 to the right" },
        { 0.0f, 1.0f, 9990, 9995, 9949, 9999, "widened to the left at the end" },
        { 0.0f, 1.0f, -500, 300, 0, 800, "moved inside at the start" },
        { 0.5f, 0.5021f, 0, 9999, 5000, 5020, "a range narrower than 50 gives exactly that range" },
        { 0.3f, 0.3f, 0, 9999, 3000, 3000, "a truncation to nothing gives no window" },
    };

    for (const auto& c : cases)
    {
        // Written into the mapping as a damaged kit could leave it (the parameters keep the
        // truncation end after its start).
        f.mapping().truncatestart = c.truncStart;
        f.mapping().truncateend = c.truncEnd;
        f.overview.setVisibleRange (c.start, c.end);
        f.overview.updateVisibleRange();
        EXPECT_EQ (f.overview.getVisibleStart(), c.wantStart) << c.what;
        EXPECT_EQ (f.overview.getVisibleEnd(), c.wantEnd) << c.what;
        EXPECT_EQ (f.mapping().visibleStart.load(), c.wantStart) << "stored with the mapping: " << c.what;
    }

    // No window: the conversions divide by nothing and every view draws nothing.
    EXPECT_FALSE (f.overview.hasWindow());
    EXPECT_EQ (f.overview.sampleToX (5000), 0);
    EXPECT_EQ (f.overview.xToSample (500), 3000);
    f.show();
    EXPECT_FALSE (f.markers.hitTest (10, 10));
    (void) f.snapshot (f); // paints every view without a window
}

TEST (KivWaveformOverview, AOnePixelScrollOfAZoomedWindowMovesAtLeastOneSample)
{
    KivSampleViewsFixture f;
    f.loadSine (100000);
    f.overview.setVisibleRange (5000, 5100); // far less than a sample per pixel
    f.overview.updateVisibleRange();

    f.overview.scrollBy (-1, true);
    EXPECT_EQ (f.overview.getVisibleStart(), 5001) << "dragging left moves toward the end";
    f.overview.scrollBy (1, true);
    EXPECT_EQ (f.overview.getVisibleStart(), 5000);

    // A wide scaled scroll moves the window by its own share of the sample.
    f.overview.scrollBy (-516, true);
    EXPECT_EQ (f.overview.getVisibleStart(), 5050);
    EXPECT_EQ (f.overview.getVisibleEnd(), 5150);
}

TEST (KivWaveformOverview, TheStripsEdgesAndBodyDragTheWindow)
{
    KivSampleViewsFixture f;
    f.loadSine (103201); // 100 samples per overview pixel
    f.show();
    auto& o = f.overview;
    const auto y = o.getHeight() / 2;

    o.setVisibleRange (20000, 40000);
    o.updateVisibleRange();
    const auto left = (int) o.overviewX (20000), right = (int) o.overviewX (40000);
    ASSERT_EQ (left, 200);
    ASSERT_EQ (right, 400);

    f.drag (o, { left + 8, y }, { left + 58, y });
    EXPECT_EQ (o.getVisibleStart(), 25000) << "a press within 10 pixels of the left edge moves the start";
    EXPECT_EQ (o.getVisibleEnd(), 40000);

    f.drag (o, { right - 9, y }, { right + 91, y });
    EXPECT_EQ (o.getVisibleEnd(), 50000) << "the right edge moves the end";

    f.drag (o, { 300, y }, { 280, y });
    EXPECT_EQ (o.getVisibleStart(), 23000) << "the body moves the whole window with the pointer";
    EXPECT_EQ (o.getVisibleEnd(), 48000);

    f.drag (o, { 230, y }, { 1000, y });
    EXPECT_EQ (o.getVisibleStart(), 48000) << "the start stops at the end";
    EXPECT_EQ (o.getVisibleEnd(), 48050) << "then the window is widened to 50 samples";

    EXPECT_EQ (f.mapping().visibleStart.load(), o.getVisibleStart());
    EXPECT_GT (f.repaintViewsCalls, 0);
}

TEST (KivWaveformOverview, ADoubleClickZoomsToTheMarkersOrOutToTheWholeSample)
{
    KivSampleViewsFixture f;
    f.loadSine (103200);
    f.setParameter (MappingStem::start, 0.25f);
    f.setParameter (MappingStem::end, 0.5f);
    f.show();
    auto& o = f.overview;

    o.setVisibleRange (10000, 60000);
    o.updateVisibleRange();
    doubleClick (o, 300.0f);
    EXPECT_EQ (o.getVisibleStart(), KivSamplePosition::of (0.25f, 103200)) << "inside the window: the start-to-end range";
    EXPECT_EQ (o.getVisibleEnd(), KivSamplePosition::of (0.5f, 103200));

    doubleClick (o, 1000.0f);
    EXPECT_EQ (o.getVisibleStart(), 0);
    EXPECT_EQ (o.getVisibleEnd(), 103199);
}

TEST (KivWaveformOverview, EachMappingReopensWithItsWindowAndZoom)
{
    KivSampleViewsFixture f;
    f.loadSine (50000);
    f.overview.setVisibleRange (1000, 3000);
    f.overview.updateVisibleRange();

    f.showMapping (0, 1);   // a mapping without a sample
    EXPECT_FALSE (f.overview.isEnabled());
    EXPECT_TRUE (f.overview.getOutline().isEmpty());

    f.showMapping (0, 0);
    EXPECT_TRUE (f.overview.isEnabled());
    EXPECT_EQ (f.overview.getVisibleStart(), 1000);
    EXPECT_EQ (f.overview.getVisibleEnd(), 3000);
    EXPECT_FALSE (f.overview.getOutline().isEmpty());
}

TEST (KivWaveformOverview, DraggingTheViewScrollsAndZoomsTheAmplitudeAndAltOnlyZooms)
{
    KivSampleViewsFixture f;
    f.loadSine (100000);
    f.show();
    f.overview.setVisibleRange (20000, 30320); // 10 samples per pixel
    f.overview.updateVisibleRange();
    const auto zoom = f.overview.getAmplitudeZoom();
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);

    // Each event farther from the press than before adds a step; coming back adds none.
    f.input->pressAt (f.inWindow (f.waveform, { 500, 100 }), alt);
    for (int y : { 110, 120, 115, 125 })
        f.input->dragTo (f.inWindow (f.waveform, { 530, y }), alt);
    f.input->releaseAt (f.inWindow (f.waveform, { 530, 125 }));

    EXPECT_NEAR (f.overview.getAmplitudeZoom(), zoom + 0.06f, 1.0e-4f);
    EXPECT_NEAR (f.mapping().displayScale.load(), zoom + 0.06f, 1.0e-4f) << "kept with the mapping";
    EXPECT_EQ (f.overview.getVisibleStart(), 20000) << "ALT keeps the window where it is";

    // Without ALT the window follows the pointer: ten pixels to the right show earlier samples.
    f.drag (f.waveform, { 500, 100 }, { 510, 100 });
    EXPECT_EQ (f.overview.getVisibleStart(), 19900);
    EXPECT_EQ (f.overview.getVisibleEnd(), 30220);
}

TEST (KivWaveformOverview, AFinishedLoadShowsTheNewSampleOfTheShownMapping)
{
    KivSampleViewsFixture f;
    f.loadSine (100000);
    f.show();
    f.overview.setVisibleRange (100, 5000);
    f.overview.updateVisibleRange();

    LoadedSample replacement;
    replacement.sampleRate = 44100.0f;
    for (int i = 0; i < 3000; ++i)
    {
        replacement.left.add (0.5f);
        replacement.right.add (-0.5f);
    }
    replacement.peak = 0.5f;
    f.mapping().setLoadedSample (&replacement);
    f.sampler().sendActionMessage (KivConstants::Message::loadSample);

    EXPECT_TRUE (f.waitUntil ([&] { return f.overview.getVisibleEnd() == 2999; }));
    EXPECT_EQ (f.overview.getVisibleStart(), 0) << "a sample of another length is shown whole";
    EXPECT_FALSE (f.overview.getOutline().isEmpty());
    f.mapping().setLoadedSample (f.sample.get());
}
