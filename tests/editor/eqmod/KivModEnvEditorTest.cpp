// The modulation-envelope editor over a loaded sample, driven by mouse through its window peer:
// adding, removing and dragging points and handles, snapping, CLEAR, playing the pad, navigating
// by drag and wheel, the 200-point limit, and damaged envelopes.
#include "KivModPagesTestFixture.h"

#include "engine/voice/KivEnvelopeEvaluation.h"
#include "processor/KivMidiKeyboardState.h"

namespace
{
    // Records each note-on with its velocity and each note-off from the sampler's keyboard state,
    // so a test can check what a click on the editor played.
    struct NoteLog : KivMidiKeyboardState::Listener
    {
        void handleNoteOn (KivMidiKeyboardState&, int, int note, float velocity) override { ons.add ({ note, velocity }); }
        void handleNoteOff (KivMidiKeyboardState&, int, int note, float) override { offs.add (note); }
        juce::Array<std::pair<int, float>> ons;
        juce::Array<int> offs;
    };
}

class KivModEnvEditorTest : public KivModPagesTest
{
protected:
    // Loads a sine so the editor has a sample to map its x axis onto. It then checks the 1032 ×
    // 294 bounds that the at() axes assume.
    void SetUp() override
    {
        KivModPagesTest::SetUp();
        loadSample (sine (48000));
        bench->showPage (KivModPagesBench::modEnv);
        KivEditorTestRig::deliverPending();
        ASSERT_EQ (editor().getBounds(), juce::Rectangle<int> (0, 0, 1032, 294));
    }

    KivModEnvOverlay& editor() { return bench->modEnvPage; }
    KivEnvelope& envelope() { return mapping().envelope; }
    int count() { return envelope().getNumPoints(); }
    SplinePoint& point (int index) { return *envelope().getPoint (index); }

    // The editor's axes for this window: x = 1032 t, y = 284 - 274 v.
    static juce::Point<float> at (float t, float v) { return { 1032.0f * t, 284.0f - 274.0f * v }; }

    // Press and drag carry the left button; release carries no buttons, which ends the gesture.
    void press (juce::Point<float> where) { mouseEventAt (where, juce::ModifierKeys::leftButtonModifier, 600); }
    void drag (juce::Point<float> where) { mouseEventAt (where, juce::ModifierKeys::leftButtonModifier); }
    void release (juce::Point<float> where) { mouseEventAt (where, {}); }
    // Converts the component's centre to bench coordinates and presses and releases there.
    void click (juce::Component& c) { const auto p = bench->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat(); press (p); release (p); }
};

TEST_F (KivModEnvEditorTest, ARightClickOnEmptySpaceAddsASelectedPointWithHandlesEitherSide)
{
    // A fresh envelope holds only its start and end points.
    ASSERT_EQ (count(), 2);
    // at(0.5, 0.7) is x 516, y 284 − 191.8 = 92.2.
    rightClickAt (at (0.5f, 0.7f));

    ASSERT_EQ (count(), 3);
    EXPECT_EQ (envelope().getPublishedCount(), 3) << "published at once";
    auto& added = point (1);
    // The tolerances allow about 2 pixels: 0.002 × 1032 in x and 0.004 × 274 in y.
    EXPECT_NEAR (added.x.load(), 0.5f, 0.002f);
    EXPECT_NEAR (added.y.load(), 0.7f, 0.004f);
    // The new handles sit 0.1 to either side of the point at the point's own height.
    EXPECT_NEAR (added.leftHandleX.load(), added.x.load() - 0.1f, 1e-6);
    EXPECT_NEAR (added.rightHandleX.load(), added.x.load() + 0.1f, 1e-6);
    EXPECT_EQ (added.leftHandleY.load(), added.y.load());
    EXPECT_TRUE (added.isSelected.load());
    EXPECT_EQ (editor().views.size(), 3);
    EXPECT_NEAR (evaluateEnvelope (envelope(), added.x.load()), added.y.load(), 0.01f) << "the voices read the new point";

    // A right click on the point removes it; on its handle too; on the start point it adds.
    rightClickAt (at (0.5f, 0.7f).translated (10.0f, 0.0f));
    EXPECT_EQ (count(), 2);

    rightClickAt (at (0.5f, 0.3f));
    ASSERT_EQ (count(), 3);
    // The handle's screen position comes from the editor's own mapping, and the click lands 3
    // pixels off it.
    const auto handle = editor().toScreen (point (1).rightHandleX, point (1).rightHandleY);
    rightClickAt (handle.translated (3.0f, 3.0f));
    EXPECT_EQ (count(), 2) << "a handle marks its point";

    // Two pixels right of the start point: the start point is never removed, so the click adds a
    // point instead.
    rightClickAt (at (0.0f, 0.5f).translated (2.0f, 0.0f));
    EXPECT_EQ (count(), 3) << "the start point stays; a point is added beside it";
    EXPECT_TRUE (point (0).isStartPoint.load());

    // A double click does the same as a right click.
    doubleClickAt (at (0.8f, 0.2f));
    EXPECT_EQ (count(), 4);
    // A second double click at the same place hits the new point and removes it.
    doubleClickAt (at (0.8f, 0.2f));
    EXPECT_EQ (count(), 3);
}

TEST_F (KivModEnvEditorTest, DraggingPointsSnapsToTheMiddleLineKeepsTheEndsInPlaceAndLimitsHandles)
{
    rightClickAt (at (0.5f, 0.8f));
    ASSERT_EQ (count(), 3);

    // Drag the point to a value of 0.52: it lands exactly on 0.5.
    press (at (0.5f, 0.8f));
    drag (at (0.55f, 0.7f));
    // A value of 0.52 is about 5.5 pixels from the middle line. The exact equality below shows the
    // snap sets y to 0.5 itself.
    drag (at (0.6f, 0.52f));
    release (at (0.6f, 0.52f));
    EXPECT_EQ (point (1).y.load(), 0.5f);
    EXPECT_NEAR (point (1).x.load(), 0.6f, 0.002f);
    EXPECT_EQ (envelope().getPublishedPoint (1).y.load(), 0.5f);

    // The start point moves only up and down.
    press (at (0.0f, 0.5f).translated (4.0f, 0.0f));
    drag (at (0.3f, 0.9f));
    release (at (0.3f, 0.9f));
    // x stays exactly 0 even though the drag went to 0.3.
    EXPECT_EQ (point (0).x.load(), 0.0f);
    EXPECT_NEAR (point (0).y.load(), 0.9f, 0.004f);

    // A left handle dragged to the right of its point stops at the point's x.
    press (at (0.6f, 0.5f));
    release (at (0.6f, 0.5f));
    ASSERT_TRUE (point (1).isSelected.load());
    const auto leftHandle = editor().toScreen (point (1).leftHandleX, point (1).leftHandleY);
    press (leftHandle);
    ASSERT_TRUE (point (1).isLeftHandleSelected.load());
    // The target x 0.9 lies right of the point at 0.6, so the handle's x is clamped to the point's
    // x while its y follows the drag.
    drag (at (0.9f, 0.1f));
    release (at (0.9f, 0.1f));
    EXPECT_EQ (point (1).leftHandleX.load(), point (1).x.load());
    EXPECT_NEAR (point (1).leftHandleY.load(), 0.1f, 0.004f);
    EXPECT_NEAR (point (1).x.load(), 0.6f, 0.002f) << "the point itself stays";
}

TEST_F (KivModEnvEditorTest, ALeftClickOnEmptySpacePlaysThePadAndDraggingThereNavigates)
{
    NoteLog log;
    sampler().getKeyboardState().addListener (&log);
    const int note = sampler().getPad (0).midikey.load();

    // Velocity follows the full 294-pixel height: 1 − 73.5 / 294 = 0.75.
    press ({ 300.0f, 73.5f });
    ASSERT_EQ (log.ons.size(), 1);
    EXPECT_EQ (log.ons[0].first, note);
    EXPECT_NEAR (log.ons[0].second, 0.75f, 1e-6) << "louder towards the top";
    EXPECT_TRUE (log.offs.isEmpty());

    const auto startBefore = bench->window.getVisibleStart();
    // A visible range of 12000 to 36000 leaves room for the window to move either way.
    bench->window.setVisibleRange (12000, 36000);
    drag ({ 250.0f, 73.5f });
    drag ({ 200.0f, 73.5f });
    release ({ 200.0f, 73.5f });
    // Releasing ends the played note with a single note-off.
    EXPECT_EQ (log.offs.size(), 1);
    EXPECT_GT (bench->window.drags, 0);
    EXPECT_GT (bench->window.getVisibleStart(), 12000) << "dragged left: the window moves right";
    EXPECT_EQ (count(), 2) << "no point moved or appeared";
    // The start point's value is unchanged, so the drag moved the view and not the envelope.
    EXPECT_EQ (point (0).y.load(), 0.5f);
    juce::ignoreUnused (startBefore);

    // At the bottom edge the velocity stays above 0, which MIDI would read as a note-off.
    press ({ 300.0f, 293.0f });
    release ({ 300.0f, 293.0f });
    ASSERT_EQ (log.ons.size(), 2);
    EXPECT_GE (log.ons[1].second, 1.0f / 127.0f);
    sampler().getKeyboardState().removeListener (&log);
}

TEST_F (KivModEnvEditorTest, TheWheelZoomsAroundThePointer)
{
    const auto updates = bench->window.updates;
    // x 516 is the middle of the 1032-pixel editor, over sample 23999 of the full 0 to 47999
    // range. One step in keeps 90% of each side's distance from the pointer: start 0.1 × 23999 ≈
    // 2400 and end 23999 + 0.9 × 24000 = 45599.
    wheelAt ({ 516.0f, 100.0f }, 1.0f);
    EXPECT_EQ (bench->window.updates, updates + 1);
    const auto start = bench->window.getVisibleStart();
    const auto end = bench->window.getVisibleEnd();
    EXPECT_NEAR (start, 0.1 * 23999, 2.0);
    EXPECT_NEAR (end, 23999 + 0.9 * (47999 - 23999), 2.0);

    // A step the other way zooms out, so both edges move outward past their zoomed-in places.
    wheelAt ({ 516.0f, 100.0f }, -1.0f);
    EXPECT_LT (bench->window.getVisibleStart(), start);
    EXPECT_GT (bench->window.getVisibleEnd(), end);
}

TEST_F (KivModEnvEditorTest, AddPointModeAddsOnceAndTheEnvelopeStopsAt200Points)
{
    auto& addButton = *editor().addButton;
    // 250 rounds is more than the 200-point limit, so the last rounds press into a full envelope.
    for (int i = 0; i < 250; ++i)
    {
        click (addButton);
        ASSERT_TRUE (editor().addMode);
        // x runs from 60 to 957 and y from 40 to 239, always inside the editor.
        press ({ 60.0f + (float) (i * 3 % 900), 40.0f + (float) (i % 200) });
        release ({ 60.0f + (float) (i * 3 % 900), 40.0f + (float) (i % 200) });
        // ADD POINT mode ends after one press, and its button untoggles with it.
        ASSERT_FALSE (editor().addMode) << "one point per press of ADD POINT";
        ASSERT_FALSE (addButton.getToggleState());
    }

    // The limit holds in both the working and the published copies, and the start and end points
    // stay first and last.
    EXPECT_EQ (count(), KivEnvelope::maxPoints);
    EXPECT_EQ (envelope().getPublishedCount(), KivEnvelope::maxPoints);
    EXPECT_TRUE (point (0).isStartPoint.load());
    EXPECT_TRUE (point (count() - 1).isEndPoint.load());
    // Paints the whole bench with a full envelope.
    KivEditorTestRig::snapshot (*bench);

    // CLEAR puts the two middle points back at once.
    click (*editor().clearButton);
    EXPECT_EQ (count(), 2);
    EXPECT_EQ (envelope().getPublishedCount(), 2);
    EXPECT_EQ (point (0).y.load(), 0.5f);
    EXPECT_EQ (point (1).y.load(), 0.5f);
    // One point view remains for each of the two points.
    EXPECT_EQ (editor().views.size(), 2);
}

TEST_F (KivModEnvEditorTest, WithoutASampleOnlyTheGuidesAreDrawnAndTheMouseChangesNothing)
{
    // Pad 7, mapping 0 has length 0, meaning no sample is loaded.
    bench->setPadAndMapping (7, 0);
    ASSERT_EQ (mapping (7, 0).length.load(), 0);
    const auto updates = bench->window.updates;

    wheelAt ({ 516.0f, 100.0f }, 1.0f);
    // The view range did not change, shown by no new window update.
    EXPECT_EQ (bench->window.updates, updates);
    rightClickAt ({ 516.0f, 100.0f });
    EXPECT_EQ (mapping (7, 0).envelope.getNumPoints(), 2);

    const auto image = KivEditorTestRig::snapshot (editor());
    // The guides sit at y 10 and y 284, the at() positions of values 1 and 0, drawn at half alpha.
    EXPECT_NEAR ((int) image.getPixelAt (500, 10).getAlpha(), 0x80, 2) << "the guide line for value 1";
    EXPECT_NEAR ((int) image.getPixelAt (500, 284).getAlpha(), 0x80, 2) << "the guide line for value 0";
    // y 150 lies between the guides, where only a curve could draw.
    EXPECT_EQ (image.getPixelAt (500, 150).getAlpha(), 0) << "no curve";
}

TEST_F (KivModEnvEditorTest, DamagedEnvelopesAreDrawnClampedAndNeverOverfillThePublishedCopy)
{
    juce::Array<SplinePoint> damaged;
    // The fixed seed gives the same damaged set on every run.
    juce::Random random (7);
    for (int i = 0; i < 300; ++i)
    {
        SplinePoint p;
        // x falls in −1 to 2 and y in −2 to 2, with every seventh y NaN. The handles are far out
        // of range, the start flag sits on index 150 and the end flag on index 3. The 300 points
        // exceed the limit.
        p.x = random.nextFloat() * 3.0f - 1.0f;
        p.y = i % 7 == 0 ? std::numeric_limits<float>::quiet_NaN() : random.nextFloat() * 4.0f - 2.0f;
        p.leftHandleX = -5.0f;
        p.rightHandleX = 5.0f;
        p.isStartPoint = i == 150;
        p.isEndPoint = i == 3;
        damaged.add (p);
    }

    envelope().copyFrom (damaged);
    // The views are rebuilt from the damaged copy before anything is checked or drawn.
    editor().rebuildPointViews();
    EXPECT_LE (count(), KivEnvelope::maxPoints);
    EXPECT_LE (envelope().getPublishedCount(), KivEnvelope::maxPoints);

    KivEditorTestRig::snapshot (*bench);
    // The x values include both edges of the editor, 0 and 1031.
    for (float x : { 0.0f, 200.0f, 700.0f, 1031.0f })
    {
        // Each round both adds or removes with a right click and drags, and the count must stay at
        // or below the limit throughout.
        rightClickAt ({ x, 150.0f });
        press ({ x, 100.0f });
        drag ({ x + 30.0f, 130.0f });
        release ({ x + 30.0f, 130.0f });
        ASSERT_LE (count(), KivEnvelope::maxPoints);
    }
    KivEditorTestRig::snapshot (*bench);
}

TEST_F (KivModEnvEditorTest, ThePointerNearTheTopOrBottomEdgeClearsTheSelection)
{
    // Sixty pixels above the middle is v ≈ 0.5 + 60 / 274 ≈ 0.72. The point added there starts
    // selected.
    rightClickAt (at (0.5f, 0.5f).translated (0.0f, -60.0f));
    ASSERT_TRUE (point (1).isSelected.load());
    // A move with no buttons 3 pixels from the top edge clears the selection.
    mouseEventAt ({ 400.0f, 3.0f }, {});
    EXPECT_FALSE (point (1).isSelected.load());
}
