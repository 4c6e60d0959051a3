// The graphic EQ driven as a user drives it: double clicks, drags, the wheel, right clicks, the
// rubber band and the page's apply button, on a real processor's kit.
#include "KivEqTestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
using Band = KivEqBand;

class GraphicEqTest : public ::testing::Test
{
protected:
    KivEqTestWindow window { 1000, 300 };

    void paintOnce() { KivEditorTestRig::snapshot (window.graph()); }
};

// The level of an analog prototype section, in the engine's dB (6 x log2 of the magnitude).
double engineDb (double magnitude) { return 6.0 * std::log2 (magnitude); }
} // namespace

TEST_F (GraphicEqTest, ANewMappingShowsNoHandleAndADoubleClickCreatesBandsByPosition)
{
    auto& graph = window.graph();
    EXPECT_EQ (graph.selectedBand, -1);
    EXPECT_FALSE (graph.popup->isVisible());
    EXPECT_FLOAT_EQ (graph.displayRange(), 34.0f);

    struct Case { float x, y; int type; float hz, db; };
    const float w = 1000.0f, h = 300.0f, r = 34.0f;
    const Case cases[] = {
        { 0.0f, 150.0f, Band::lowCut, 10.0f, 0.0f },                                             // far left: 10 Hz low cut
        { 500.0f, 75.0f, Band::bell, graph.geometry().frequencyForX (500.0f), r / 2.0f },        // mid-width, a quarter down
        { 200.0f, 150.0f, Band::lowShelf, graph.geometry().frequencyForX (200.0f), 0.0f },
        { 0.8f * w, 150.0f, Band::highShelf, graph.geometry().frequencyForX (0.8f * w), 0.0f },
        { 0.9f * w, 150.0f, Band::highCut, graph.geometry().frequencyForX (0.9f * w), 0.0f },
    };
    juce::ignoreUnused (h);

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        window.doubleClickAt (window.at (c.x, c.y));
        const auto& band = window.band (i);
        SCOPED_TRACE (i);
        EXPECT_TRUE (band.enabled);  // exists
        EXPECT_TRUE (band.on);       // processes
        EXPECT_EQ (band.type, c.type);
        EXPECT_NEAR (band.frequency, juce::jlimit (10.0f, 30000.0f, c.hz), c.hz * 0.001f);
        EXPECT_NEAR (band.gain, c.db, 0.01f);
        EXPECT_NEAR (band.q, 0.70710677f, 1e-6f);
        EXPECT_EQ (graph.selectedBand, i);
        EXPECT_TRUE (graph.popup->isVisible());
        EXPECT_EQ (graph.popup->band, &band);
    }

    // All five in use: a double click on empty space creates nothing and selects the first band.
    window.doubleClickAt (window.at (700.0f, 280.0f));
    EXPECT_EQ (graph.selectedBand, 0);
    EXPECT_TRUE (graph.popup->isVisible());

    // A double click on a handle removes that band; the first band still in use is selected.
    window.doubleClickAt (window.handleOf (1));
    EXPECT_FALSE (window.band (1).enabled);
    EXPECT_EQ (window.band (1).gain, 17.0f) << "removing keeps the band's values";
    EXPECT_EQ (graph.selectedBand, 0);
    EXPECT_FALSE (graph.popup->isVisible());
}

TEST_F (GraphicEqTest, DragsMoveFrequencyAndGainWithModifiersAndWidenTheRangeUpwardsOnly)
{
    window.band (0).displayRange = 24.0f;
    window.setBand (0, Band::bell, 1000.0f, 0.0f);
    window.setBand (1, Band::highCut, 5000.0f, 0.0f);
    window.rebuild();
    auto& graph = window.graph();
    const auto start = window.handleOf (0);

    // Shift held during the drag: the gain moves alone. 300 pixels up in a 300-pixel graph at
    // R 24 asks for +48: clamped to +36, and R becomes 36.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    window.dragFromTo (start, start.translated (40.0f, -300.0f), shift);
    EXPECT_FLOAT_EQ (window.band (0).gain, 36.0f);
    EXPECT_FLOAT_EQ (window.band (0).frequency, 1000.0f);
    EXPECT_FLOAT_EQ (graph.displayRange(), 36.0f);

    // Down to the bottom and beyond: -36 dB, the range stays.
    window.dragFromTo (window.handleOf (0), window.handleOf (0).translated (0.0f, 600.0f), shift);
    EXPECT_FLOAT_EQ (window.band (0).gain, -36.0f);
    EXPECT_FLOAT_EQ (graph.displayRange(), 36.0f);

    // Ctrl held: the frequency moves alone; 100 of 1000 pixels is 1.2166637 octaves. (From -12 dB:
    // at -36 dB the handle's centre lies on the bottom edge, outside the window.)
    window.band (0).setGain (-12.0f);
    const float before = window.band (0).frequency;
    window.dragFromTo (window.handleOf (0), window.handleOf (0).translated (100.0f, -50.0f), ctrl);
    EXPECT_FLOAT_EQ (window.band (0).gain, -12.0f);
    EXPECT_NEAR (window.band (0).frequency / before, std::pow (2.0f, 1.2166637f), 0.02f);

    // Both held: nothing moves.
    const auto frozen = window.band (0).frequency;
    window.dragFromTo (window.handleOf (0), window.handleOf (0).translated (40.0f, 40.0f), shift.withFlags (juce::ModifierKeys::ctrlModifier));
    EXPECT_FLOAT_EQ (window.band (0).frequency, frozen);
    EXPECT_FLOAT_EQ (window.band (0).gain, -12.0f);

    // Shift at the press toggles the band in the multi-selection instead: the drag moves nothing.
    window.dragFromTo (window.handleOf (0), window.handleOf (0).translated (40.0f, 40.0f), {}, shift);
    EXPECT_FLOAT_EQ (window.band (0).frequency, frozen);

    // A plain vertical drag of a high cut keeps its gain at 0; its frequency follows the x move.
    window.dragFromTo (window.handleOf (1), window.handleOf (1).translated (-50.0f, -100.0f));
    EXPECT_EQ (window.band (1).gain, 0.0f);
    EXPECT_LT (window.band (1).frequency, 5000.0f);
    EXPECT_EQ (graph.selectedBand, 1);
    EXPECT_TRUE (graph.popup->isVisible()) << "the popup follows the dragged band";
    EXPECT_EQ (graph.popup->frequencyEditor.getText(), juce::String ((int) window.band (1).frequency));
}

TEST_F (GraphicEqTest, TheWheelTunesQOrSlopeOnABandAndTheRangeElsewhere)
{
    window.setBand (0, Band::bell, 1000.0f, 0.0f, 1.0f);
    window.setBand (1, Band::highCut, 10000.0f, 0.0f, 0.7f, 5);
    window.rebuild();
    auto& graph = window.graph();

    struct Case { int band; float delta; float q; int slope; };
    const Case cases[] = {
        { 0, -0.1f, 1.2f, 0 },     // up a little: Q x 1.2
        { 0, 0.6f, 0.025f, 0 },    // a big step down lands on the minimum
        { 1, -0.5f, 0.7f, 5 },     // 96 dB/oct cannot go steeper: nothing at all
        { 1, 0.5f, 0.7f, 4 },      // scrolling the other way: one step shallower
    };

    for (const auto& c : cases)
    {
        window.wheelAt (window.handleOf (c.band), c.delta);
        EXPECT_NEAR (window.band (c.band).q, c.q, 1e-4f) << c.band << " " << c.delta;
        if (c.band == 1)
            EXPECT_EQ (window.band (c.band).slope, c.slope) << c.delta;
    }

    window.wheelAt (window.at (500.0f, 280.0f), 1.0f);
    EXPECT_FLOAT_EQ (graph.displayRange(), 42.0f);
    EXPECT_FALSE (graph.popup->isVisible());
    window.wheelAt (window.at (500.0f, 280.0f), 2.0f);
    EXPECT_FLOAT_EQ (graph.displayRange(), 48.0f);
}

TEST_F (GraphicEqTest, ARightClickOnEmptySpaceFitsTheRangeAndOnABandOnlyClearsTheMultiSelection)
{
    struct Case { std::vector<float> gains; float range; };
    const Case cases[] = { { { 12.0f, -20.0f }, 26.0f }, { {}, 6.0f }, { { 36.0f }, 42.0f } };

    for (const auto& c : cases)
    {
        for (int i = 0; i < 5; ++i)
            window.band (i).setEnabled (false);

        for (int i = 0; i < (int) c.gains.size(); ++i)
            window.setBand (i, Band::bell, 200.0f * (float) (i + 1), c.gains[(size_t) i]);

        window.rebuild();
        window.rightClickAt (window.at (990.0f, 290.0f));
        EXPECT_FLOAT_EQ (window.graph().displayRange(), c.range);
    }

    auto& graph = window.graph();
    graph.multiSelection.selection = { 0 };
    const auto bandBefore = window.band (0).gain;
    window.rightClickAt (window.handleOf (0));
    EXPECT_TRUE (graph.multiSelection.selection.isEmpty());
    EXPECT_TRUE (window.band (0).enabled) << "a right click removes nothing";
    EXPECT_EQ (window.band (0).gain, bandBefore);
}

TEST_F (GraphicEqTest, ShiftClicksAndTheRubberBandChooseSeveralBandsAndDragsMoveOnlyTheLeader)
{
    window.setBand (0, Band::bell, 100.0f, 6.0f);
    window.setBand (1, Band::bell, 400.0f, -6.0f);
    window.setBand (2, Band::bell, 1600.0f, 6.0f);
    window.setBand (3, Band::bell, 6400.0f, 0.0f);
    window.rebuild();
    auto& graph = window.graph();
    auto& input = window;

    input.pressAt (window.handleOf (1), juce::ModifierKeys::shiftModifier);
    input.releaseAt (window.handleOf (1));
    input.pressAt (window.handleOf (2), juce::ModifierKeys::shiftModifier);
    input.releaseAt (window.handleOf (2));
    EXPECT_EQ (graph.multiSelection.selection, juce::Array<int> ({ 1, 2 }));
    EXPECT_EQ (graph.selectedBand, 0) << "Shift-clicks leave the leader";

    // Shift-clicking the same band twice gives the set back.
    input.pressAt (window.handleOf (2), juce::ModifierKeys::shiftModifier);
    input.releaseAt (window.handleOf (2));
    input.pressAt (window.handleOf (2), juce::ModifierKeys::shiftModifier);
    input.releaseAt (window.handleOf (2));
    EXPECT_EQ (graph.multiSelection.selection, juce::Array<int> ({ 1, 2 }));

    // A plain drag of a band in the set keeps the set and moves that band alone.
    const auto other = window.band (1);
    window.dragFromTo (window.handleOf (2), window.handleOf (2).translated (30.0f, -30.0f));
    EXPECT_EQ (graph.selectedBand, 2);
    EXPECT_EQ (graph.multiSelection.selection, juce::Array<int> ({ 1, 2 }));
    EXPECT_GT (window.band (2).gain, 6.0f);
    EXPECT_EQ (window.band (1).frequency, other.frequency);
    EXPECT_EQ (window.band (1).gain, other.gain);

    // Shift at the press on band 1 takes it out of the set; the rubber band that follows is only 5
    // pixels wide and leaves the set as it is.
    window.dragFromTo (window.handleOf (1), window.handleOf (1).translated (5.0f, 60.0f), {}, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (graph.multiSelection.selection, juce::Array<int> ({ 2 }));

    // One that encloses bands 0 and 1 (not the selected band 2) makes band 0 the leader.
    const auto left = window.handleOf (0).translated (-10.0f, 0.0f);
    window.dragFromTo (juce::Point<float> (left.x, window.at (0, 1).y), window.handleOf (1).translated (10.0f, 0.0f).withY (window.at (0, 298).y));
    EXPECT_EQ (graph.multiSelection.selection, juce::Array<int> ({ 0, 1 }));
    EXPECT_EQ (graph.selectedBand, 0);

    // One that encloses nothing empties the set.
    window.dragFromTo (window.at (600.0f, 250.0f), window.at (640.0f, 290.0f));
    EXPECT_TRUE (graph.multiSelection.selection.isEmpty());

    // A rebuild (a resize) forgets it all; the bands keep their values.
    graph.multiSelection.selection = { 0, 3 };
    const auto kept = window.band (2).gain;
    window.page->setSize (999, 300);
    EXPECT_TRUE (window.graph().multiSelection.selection.isEmpty());
    EXPECT_EQ (window.graph().selectedBand, 0);
    EXPECT_EQ (window.band (2).gain, kept);
}

TEST_F (GraphicEqTest, ClicksOnOverlappingHandlesCycleThroughThem)
{
    window.setBand (0, Band::bell, 2000.0f, 0.0f);
    window.setBand (1, Band::bell, 1000.0f, 0.0f);
    window.setBand (3, Band::bell, 1050.0f, 1.0f);
    window.rebuild();
    auto& graph = window.graph();
    const auto between = (window.handleOf (1) + window.handleOf (3)) / 2.0f;

    window.pressAt (between);
    window.releaseAt (between);
    EXPECT_EQ (graph.selectedBand, 1);
    window.pressAt (between);
    window.releaseAt (between);
    EXPECT_EQ (graph.selectedBand, 3);
    window.pressAt (between);
    window.releaseAt (between);
    EXPECT_EQ (graph.selectedBand, 1);
}

TEST_F (GraphicEqTest, HoveringShowsTheHoveredBandsPopupAndLeavingElsewhereHidesIt)
{
    window.setBand (0, Band::bell, 300.0f, 0.0f);
    window.setBand (2, Band::bell, 3000.0f, 6.0f);
    window.rebuild();
    auto& graph = window.graph();

    window.moveTo (window.handleOf (2));
    EXPECT_TRUE (graph.popup->isVisible());
    EXPECT_EQ (graph.popup->band, &window.band (2));
    EXPECT_EQ (graph.selectedBand, 0) << "hovering does not select";

    // Far away from the popup: it goes.
    window.moveTo (window.at (10.0f, 290.0f));
    EXPECT_FALSE (graph.popup->isVisible());

    // Leaving the graph through the popup keeps it.
    window.moveTo (window.handleOf (2));
    ASSERT_TRUE (graph.popup->isVisible());
    window.moveTo (window.getLocalPoint (graph.popup.get(), graph.popup->getLocalBounds().getCentre().toFloat()));
    EXPECT_TRUE (graph.popup->isVisible());
}

TEST_F (GraphicEqTest, ApplyToAllMappingsCopiesValuesButNoFlags)
{
    auto& pad = window.sampler.getPad (0);
    pad.numMappings = 3;
    window.page->setPadAndMapping (0, 1);
    auto& shown = window.mapping (1);
    KivEqBand (shown.eqBands.getReference (2), &shown.eqEdits).reset();
    shown.eqBands.getReference (2).setEnabled (true);
    shown.eqBands.getReference (2).setOn (true);
    shown.eqBands.getReference (2).setGain (9.0f);
    shown.eqBands.getReference (2).setFrequency (777.0f);
    shown.eqBands.getReference (2).cutBypass = true;

    for (int m : { 0, 2 })
        window.mapping (m).eqBands.getReference (2).changed = false;

    window.click (window.page->getApplyButton());

    for (int m : { 0, 2 })
    {
        const auto& copied = window.mapping (m).eqBands.getReference (2);
        EXPECT_TRUE (copied.enabled) << m;
        EXPECT_FLOAT_EQ (copied.gain, 9.0f) << m;
        EXPECT_FLOAT_EQ (copied.frequency, 777.0f) << m;
        EXPECT_FALSE (copied.changed) << "the copy raises no flag";
        EXPECT_FALSE (copied.cutBypass) << "listening is the shown band's alone";
    }

    EXPECT_FALSE (window.mapping (3).eqBands.getReference (2).enabled) << "mappings not in use stay as they are";
}

TEST_F (GraphicEqTest, TheCurvesAreTheEnginesFilterResponsesAtKnownPoints)
{
    window.setBand (0, Band::bell, 1000.0f, 12.0f, 1.0f);
    window.setBand (1, Band::lowCut, 1000.0f, 0.0f, 0.70710677f, 3); // 48 dB per octave
    window.setBand (2, Band::notch, 5000.0f, 0.0f, 2.0f);
    window.rebuild();
    paintOnce();
    auto& graph = window.graph();

    // Independent: a bell's centre level is its gain; an eighth-order Butterworth high pass lies
    // 10 log10 (1 + 2^16) dB down an octave below its cutoff; a notch has no level at its centre.
    const double bellCentre = engineDb (std::pow (10.0, 12.0 / 20.0));
    const double cutOctaveBelow = engineDb (1.0 / std::sqrt (1.0 + std::pow (2.0, 16.0)));

    EXPECT_NEAR (graph.getCurve (0)->filter->getResponse (1000.0f), bellCentre, 0.2);
    EXPECT_NEAR (graph.getCurve (0)->filter->getResponse (20.0f), 0.0, 0.2);
    EXPECT_NEAR (graph.getCurve (1)->filter->getResponse (500.0f), cutOctaveBelow, 1.0);
    EXPECT_NEAR (graph.getCurve (1)->filter->getResponse (20000.0f), 0.0, 0.2);
    EXPECT_LT (graph.getCurve (2)->filter->getResponse (5000.0f), -40.0f);
    EXPECT_NEAR (graph.getCurve (2)->filter->getResponse (100.0f), 0.0, 0.2);

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (window.band (i).changed) << "paint took the new values";
}

TEST_F (GraphicEqTest, TheSumCurveAddsBandsOfOneModeAndPaintsAsTheBandsSay)
{
    window.band (0).displayRange = 24.0f;
    window.setBand (0, Band::bell, 1000.0f, 6.0f);
    window.setBand (1, Band::bell, 1000.0f, 6.0f);
    window.rebuild();
    auto& graph = window.graph();
    graph.popup->setVisible (false);
    const auto image = KivEditorTestRig::snapshot (graph);
    const auto geo = graph.geometry();
    const int x = (int) geo.xForFrequency (1000.0f);

    // The stereo sum (light grey) crosses the column at +12 dB, not at +6 dB.
    const auto isSumGrey = [] (juce::Colour c) { return c.getRed() > 150 && std::abs (c.getRed() - c.getBlue()) < 30 && std::abs (c.getRed() - c.getGreen()) < 30; };
    int greyRow = -1;

    for (int y = 0; y < image.getHeight() && greyRow < 0; ++y)
        if (isSumGrey (image.getPixelAt (x + 30, y)))
            greyRow = y;

    const float expectedAt30 = geo.yForGain (graph.getCurve (0)->filter->getResponse (geo.frequencyForX ((float) x + 30.0f)) * 2.0f);
    EXPECT_NEAR ((float) greyRow, expectedAt30, 3.0f);
}

TEST_F (GraphicEqTest, DamagedBandValuesAreDrawnAndEditedWithinTheirLimits)
{
    window.setBand (0, Band::bell, 1000.0f, 6.0f);
    auto& damaged = window.band (0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    damaged.displayRange = nan;
    window.rebuild();
    auto& graph = window.graph();
    EXPECT_FLOAT_EQ (graph.displayRange(), 34.0f);

    // A band whose fields were written past the setters (as a broken document could): painting
    // and the wheel keep to the limits, and the popup shows the stored, limited values.
    damaged.q = nan;
    damaged.changed = true;
    const auto image = KivEditorTestRig::snapshot (graph);
    EXPECT_TRUE (image.isValid());
    window.wheelAt (window.handleOf (0), -0.1f);
    EXPECT_GE (damaged.q, EqSetting::minQ);
    EXPECT_LE (damaged.q, EqSetting::maxQ);

    graph.popup->frequencyEditor.setText ("99999", false);
    graph.popup->commitTypedValues();
    EXPECT_FLOAT_EQ (damaged.frequency, 30000.0f);
}

namespace
{
    // Counts the repaints a component asks for (every repaint of a visible component reaches its
    // cached image first) and paints it as usual.
    struct RepaintCount : public juce::CachedComponentImage
    {
        explicit RepaintCount (juce::Component& c) : component (c) {}

        void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
        bool invalidateAll() override { ++count; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
        void releaseResources() override {}

        juce::Component& component;
        int count = 0;
    };
}

TEST_F (GraphicEqTest, TheTimerRepaintsOnlyWhenWhatTheGraphDrawsChanged)
{
    auto& graph = window.graph();
    ASSERT_TRUE (graph.isTicking());
    auto* counter = new RepaintCount (graph);
    graph.setCachedComponentImage (counter);   // the graph owns it; setting it repaints once
    counter->count = 0;
    const auto steps = [&graph] { for (int i = 0; i < 5; ++i) graph.step(); };

    // No band in use: their flags, raised for every band when the graph is built, draw nothing.
    ASSERT_EQ (graph.selectedBand, -1);
    steps();
    EXPECT_EQ (counter->count, 0);

    // A band changed: one repaint, and once painted nothing more.
    window.setBand (0, Band::bell, 1000.0f, 6.0f);
    steps();
    EXPECT_GT (counter->count, 0);
    paintOnce();
    counter->count = 0;
    steps();
    EXPECT_EQ (counter->count, 0);

    // A dynamic band whose gain offset stays put draws the same picture: no repaint.
    KivEqBand (window.band (0), &window.mapping().eqEdits).setDynamicOn (true);
    steps();
    paintOnce();
    counter->count = 0;
    steps();
    EXPECT_EQ (counter->count, 0) << "an idle dynamic band";

    // Its offset moved: the live curve moved with it.
    window.band (0).gainOffset = -3.0f;
    graph.step();
    EXPECT_GT (counter->count, 0);
    paintOnce();
    counter->count = 0;
    steps();
    EXPECT_EQ (counter->count, 0);

    graph.setCachedComponentImage (nullptr);
}
