// The envelope overlays and the LFO page: curves stepped from the engine's own envelope and LFO
// in the waveform's time scale, pitch and tempo following, the page layouts and mouse areas,
// repaints asked for from other threads, and damaged values drawn clamped.
#include "KivModPagesTestFixture.h"

#include "editor/eqmod/KivOverlayTimeScale.h"
#include "model/KivConstants.h"

#include <set>

using namespace KivConstants::MappingStem;

namespace
{
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        juce::Path::Iterator it (path);
        while (it.next())
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                points.push_back ({ it.x1, it.y1 });
        return points;
    }

    // The first column at which the curve reaches its top (value 1 at y = 0.02 H).
    int firstTopColumn (const juce::Path& curve, float height)
    {
        const auto points = pointsOf (curve);
        for (size_t i = 1; i < points.size(); ++i)
            if (points[i].y <= 0.02f * height + 0.01f)
                return (int) points[i].x;
        return -1;
    }
}

// With no attack and full sustain the envelope stays at 1 throughout, so buildCurve reports
// nothing to draw and marks the overlay flat whatever decay and hold are set to.
TEST_F (KivModPagesTest, AFlatEnvelopeDrawsNoCurveWhateverHoldDecayAndRelease)
{
    loadSample (sine (48000));
    auto& overlay = bench->amplitudeOverlay;
    setNormalised (id (ampAttack), 0.0f);
    setNormalised (id (ampSustain), 1.0f);
    setNormalised (id (ampDecay), 0.7f);
    setNormalised (id (ampHold), 0.3f);

    // drawn starts true so the check shows that buildCurve clears it rather than leaving it
    // untouched.
    bool drawn = true;
    juce::Path tint;
    overlay.buildCurve (drawn, tint);
    EXPECT_FALSE (drawn);
    EXPECT_TRUE (overlay.flat);

    // Lowering sustain to 0.5 gives the envelope a fall, so the same call now returns a curve.
    setNormalised (id (ampSustain), 0.5f);
    setNormalised (id (ampDecay), 0.1f);
    const auto curve = overlay.buildCurve (drawn, tint);
    ASSERT_TRUE (drawn);

    // No attack: at the top from the start marker's first column, then falling to the sustain.
    const auto points = pointsOf (curve);
    ASSERT_GT (points.size(), 10u);
    const auto h = (float) overlay.getHeight();
    // points[0] is the curve's foot at the bottom left (value 0), and points[1] is already at the
    // top because there is no attack.
    EXPECT_EQ (points[0], juce::Point<float> (0.0f, h));
    EXPECT_NEAR (points[1].y, 0.02f * h, 0.01f);
    // Value v sits at y = H (0.99 - 0.97 v), so sustain 0.5 gives 0.505 H; the same mapping puts
    // value 1 at 0.02 H.
    EXPECT_NEAR (points.back().y, h * (0.99f - 0.97f * 0.5f), 1.0f) << "the curve runs on at the sustain level";
    EXPECT_FALSE (tint.isEmpty());
}

// The attack lasts a fixed time, so a faster playback rate covers more sample frames during it and
// pushes its first top column further right.
TEST_F (KivModPagesTest, RaisingThePitchAnOctaveDoublesThePixelLengthOfTheAttack)
{
    loadSample (sine (96000));
    auto& overlay = bench->amplitudeOverlay;
    setNormalised (id (ampAttack), 0.45f);
    setNormalised (id (ampSustain), 0.5f);

    bool drawn = false;
    juce::Path tint;
    const auto h = (float) overlay.getHeight();
    const auto plain = firstTopColumn (overlay.buildCurve (drawn, tint), h);
    ASSERT_TRUE (drawn);
    // More than 20 columns keeps the truncation in firstTopColumn small: one pixel in 20 is the
    // 0.05 the ratio is allowed.
    ASSERT_GT (plain, 20);

    setNormalised (id (tune), 0.625f);
    ASSERT_NEAR (mapping().tune.load(), 0.625f, 1e-6) << "the model holds the tune as 0..1";
    const auto raised = firstTopColumn (overlay.buildCurve (drawn, tint), h);
    EXPECT_NEAR ((double) raised / plain, 2.0, 0.05);

    // The pad's pitch counts the same way: 48 semitones x pitch, 0.5 in the middle.
    setNormalised (id (tune), 0.5f);
    // The pad's pitch must start at its centre, so that only the mapping's tune raises the first
    // measurement.
    ASSERT_EQ (sampler().getPad (0).pitch.load(), 0.5f);
    // (0.75 - 0.5) x 48 = 12 semitones, one octave up, the same raise the tune gave above.
    sampler().getPad (0).pitch = 0.75f;
    const auto padRaised = firstTopColumn (overlay.buildCurve (drawn, tint), h);
    EXPECT_NEAR ((double) padRaised / plain, 2.0, 0.05) << "a quarter of the pad's pitch range is 12 semitones";

    // At the default settings a second of the envelope covers a second of the sample.
    sampler().getPad (0).pitch = 0.5f;
    // With tune and pad pitch both at their centres the ratio is 1, so envelope time and sample
    // time line up one to one.
    EXPECT_NEAR (KivOverlayTimeScale::playbackRatio (mapping(), sampler().getPad (0)), 1.0f, 1e-3);
}

// With reverse on, the envelope starts at the end marker and runs towards the left edge.
TEST_F (KivModPagesTest, AReversedMappingDrawsFromTheEndMarkerLeftwards)
{
    loadSample (sine (48000));
    setNormalised (id (end), 0.5f);
    setNormalised (id (reverseEnabled), 1.0f);
    setNormalised (id (env1Attack), 0.3f);
    setNormalised (id (env1Sustain), 0.2f);

    auto& overlay = *bench->envPage.envelope1;
    bool drawn = false;
    juce::Path tint;
    const auto points = pointsOf (overlay.buildCurve (drawn, tint));
    ASSERT_TRUE (drawn);

    // end 0.5 over the last index 47999 gives 23999.5, and floor (23999.5 + 0.5) = 24000, the
    // frame the end marker rounds to.
    const auto endX = bench->window.sampleToX ((int) std::floor (47999.0f * 0.5f + 0.5f));
    EXPECT_EQ (points.front().x, (float) endX);
    EXPECT_EQ (points.back().x, 0.0f) << "runs on to the left edge";
    EXPECT_EQ (overlay.getEnvelopeColour(), juce::Colour (0xffae2012));
    EXPECT_EQ (bench->envPage.envelope2->getEnvelopeColour(), juce::Colour (0xffee9b00));
    EXPECT_EQ (bench->amplitudeOverlay.getEnvelopeColour(), juce::Colour (0xffbbbbbb));
}

// With sustain 0 and a long attack the curve keeps changing over the whole sample, so a
// mid-envelope value can be told apart from the attack's start.
TEST_F (KivModPagesTest, AStartMarkerLeftOfTheWindowContinuesTheEnvelopeAtTheLeftEdge)
{
    loadSample (sine (48000));
    setNormalised (id (ampAttack), 0.5f);
    setNormalised (id (ampSustain), 0.0f);
    auto& overlay = bench->amplitudeOverlay;
    bool drawn = false;
    juce::Path tint;
    const auto whole = pointsOf (overlay.buildCurve (drawn, tint));

    // Zoom to the second half: the left edge shows where the envelope has got to by then.
    bench->window.setVisibleRange (24000, 47999);
    const auto zoomed = pointsOf (overlay.buildCurve (drawn, tint));
    ASSERT_TRUE (drawn);
    // The unzoomed view spans all 48000 frames, so its middle column shows frame 24000; the +1
    // skips the foot point at index 0.
    const auto middle = whole[(size_t) (bench->window.width / 2) + 1];
    EXPECT_LT (zoomed[1].y, 0.9f * (float) overlay.getHeight()) << "not the start of the attack again";
    // zoomed[1] is the curve's value at the left edge, and it must match where the whole envelope
    // stood at that frame, within 6 px.
    EXPECT_NEAR (zoomed[1].y, middle.y, 6.0f);
}

TEST_F (KivModPagesTest, EnvelopeParameterChangesOnOtherThreadsOnlyMarkTheOverlay)
{
    loadSample (sine (4800));
    auto& overlay = bench->amplitudeOverlay;
    bench->showPage (KivModPagesBench::amplitude);
    overlay.flushPendingRepaint();
    ASSERT_FALSE (overlay.isRepaintPending());

    // The parameter changes on a non-message thread, where the overlay only sets a flag instead of
    // repainting.
    std::thread host ([this] { params().getParameter (id (ampAttack))->setValueNotifyingHost (0.7f); });
    host.join();
    EXPECT_TRUE (overlay.isRepaintPending());

    // The flag stays set until a timer on the message thread clears it, and waitUntil gives up if
    // that never happens.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! overlay.isRepaintPending(); }))
        << "the message thread's timer picks the flag up";

    // After a mapping switch only the new pair's parameters reach it.
    bench->setPadAndMapping (2, 1);
    // The flag is cleared first so that only the two following changes can set it.
    overlay.flushPendingRepaint();
    setNormalised (id (ampAttack), 0.1f);
    // The pair that id() names without a pad and mapping is no longer shown, so its change leaves
    // the flag clear.
    EXPECT_FALSE (overlay.isRepaintPending());
    setNormalised (id (ampAttack, 2, 1), 0.1f);
    EXPECT_TRUE (overlay.isRepaintPending());
}

TEST_F (KivModPagesTest, EnvelopePageLaysItsKnobsOutAndLetsClicksAboveItsPanelThrough)
{
    bench->showPage (KivModPagesBench::envelopes);
    auto& page = bench->envPage;
    // The knob row starts below the 294 px envelope overlay, plus 51 and 34: 294 + 51 + 34 = 379.
    const int row = 294 + 51 + 34;
    const int xs[] { 55, 121, 197, 273, 349, 425 };

    for (int k = 0; k < KivEnvOverlay::knobsPerEnvelope; ++k)
    {
        EXPECT_EQ (page.knobs1[(size_t) k]->getBounds(), juce::Rectangle<int> (xs[k], row, 76, 94)) << k;
        // The second envelope's knobs repeat the first's x positions, offset by half the page
        // width.
        EXPECT_EQ (page.knobs2[(size_t) k]->getBounds(), juce::Rectangle<int> (page.getWidth() / 2 + xs[k], row, 76, 94)) << k;
    }

    EXPECT_EQ (page.knobs1[0]->captionLabel->getText(), "SHAPE");
    EXPECT_EQ (page.knobs2[5]->captionLabel->getText(), "RELEASE");
    EXPECT_EQ (page.knobs1[0]->arcColour, juce::Colour (0xff005f73));
    EXPECT_EQ (page.knobs1[2]->arcColour, juce::Colour (0xffae2012));
    EXPECT_EQ (page.knobs2[2]->arcColour, juce::Colour (0xffee9b00));
    EXPECT_EQ (page.envelope1->getBounds(), juce::Rectangle<int> (0, 0, page.getWidth(), 294));

    struct Case { int y; bool taken; };
    // The page passes clicks at y 345 and above through to what lies beneath and takes them from
    // 346 down.
    for (const auto c : { Case { 10, false }, Case { 300, false }, Case { 345, false }, Case { 346, true }, Case { 450, true } })
        EXPECT_EQ (page.hitTest (500, c.y), c.taken) << c.y;
    // The envelope overlay itself takes no clicks either.
    EXPECT_FALSE (page.envelope1->hitTest (10, 10));

    // A drag on env 2's DECAY knob changes env2decay of the shown mapping.
    bench->setPadAndMapping (4, 0);
    const auto before = params().getParameterValue (id (env2Decay, 4, 0));
    const auto centre = input().centreOf (*page.knobs2[3]);
    input().pressAt (centre);
    // Six upward steps of 10 px drag 60 px in all, which must raise the decay by more than 0.1.
    for (int step = 1; step <= 6; ++step)
        input().dragTo (centre.translated (0.0f, -10.0f * (float) step));
    input().releaseAt (centre.translated (0.0f, -60.0f));
    EXPECT_GT (params().getParameterValue (id (env2Decay, 4, 0)), before + 0.1f);
    // env1 decay of the shown mapping still equals that of pair (0, 0), so the drag changed only
    // env 2's knob.
    EXPECT_FLOAT_EQ (params().getParameterValue (id (env1Decay, 4, 0)), params().getParameterValue (id (env1Decay, 0, 0)));
}

TEST_F (KivModPagesTest, DamagedEnvelopeAndLfoValuesAreDrawnClampedWithoutACrash)
{
    loadSample (sine (4800));
    auto& m = mapping();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case { float attack, sustain, rate, phase, delay; int waveform; };
    // The rows cover NaN, both infinities, values far outside their ranges and waveform indices
    // outside 0..5.
    for (const auto c : { Case { nan, nan, nan, nan, nan, 9 }, Case { -5.0f, 7.0f, 0.0f, 30.0f, -1.0f, -3 },
                          Case { inf, -inf, inf, -inf, inf, 5 }, Case { 2.0f, 0.5f, -1.0f, 1.0e9f, 2.0f, 4 } })
    {
        // The mapping's fields are written directly, without going through the parameters, so
        // unclamped values reach the drawing code.
        m.ampattack = c.attack;
        m.ampsustain = c.sustain;
        m.lforate = c.rate;
        m.lfophase = c.phase;
        m.lfodelay = c.delay;
        m.lfowaveform = c.waveform;

        bool drawn = false;
        juce::Path tint;
        const auto curve = bench->amplitudeOverlay.buildCurve (drawn, tint);
        for (const auto& p : pointsOf (curve))
            ASSERT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));

        juce::Path lfoCurve, lfoTint;
        float rateHz = 0.0f, columns = 0.0f;
        bench->lfoPage.buildCurve (lfoCurve, lfoTint, rateHz, columns);
        for (const auto& p : pointsOf (lfoCurve))
        {
            ASSERT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
            // 147 is the LFO page's middle line, and the curve swings at most 137 px from it, with
            // 0.5 px to spare.
            ASSERT_LE (std::abs (p.y - 147.0f), 137.5f) << "inside the waveform view";
        }

        for (auto page : { KivModPagesBench::amplitude, KivModPagesBench::lfo })
        {
            bench->showPage (page);
            // Both pages are painted with the damaged values as well, so the paint paths run on
            // them too.
            KivEditorTestRig::snapshot (*bench);
        }
    }
}

//==============================================================================
TEST_F (KivModPagesTest, ASyncedLfoCycleIsHalfAsLongAtTwiceTheTempo)
{
    loadSample (sine (48000));
    setNormalised (id (lfoSync), 1.0f);
    setNormalised (id (lfoRate), 0.5f);

    juce::Path curve, tint;
    float rate120 = 0.0f, columns120 = 0.0f, rate240 = 0.0f, columns240 = 0.0f;
    // The synced rate is read from the host tempo at the time buildCurve is called.
    params().hostTempo = 120.0f;
    ASSERT_TRUE (bench->lfoPage.buildCurve (curve, tint, rate120, columns120));
    params().hostTempo = 240.0f;
    ASSERT_TRUE (bench->lfoPage.buildCurve (curve, tint, rate240, columns240));

    // Twice the tempo gives twice the rate, so each cycle takes half as many columns.
    EXPECT_NEAR (rate240 / rate120, 2.0, 1e-4);
    EXPECT_NEAR (columns240 / columns120, 0.5, 1e-4);

    // Free-running: the rate is 0.1 + 59.9 v^3 Hz, whatever the tempo.
    setNormalised (id (lfoSync), 0.0f);
    ASSERT_TRUE (bench->lfoPage.buildCurve (curve, tint, rate240, columns240));
    // With v = 0.5, v cubed is 0.125, and 0.1 + 59.9 x 0.125 = 7.5875 Hz.
    EXPECT_NEAR (rate240, 0.1f + 59.9f * 0.125f, 1e-4);
}

TEST_F (KivModPagesTest, AnLfoFasterThanATenthOfACyclePerColumnDrawsNoCurve)
{
    loadSample (sine (4 * 48000));
    juce::Path curve, tint;
    float rateHz = 0.0f, columns = 0.0f;

    setNormalised (id (lfoRate), 0.5f);
    EXPECT_TRUE (bench->lfoPage.buildCurve (curve, tint, rateHz, columns));
    // buildCurve returns true here, and it draws only while a cycle spans at least 10 columns.
    EXPECT_GE (columns, 10.0f);

    setNormalised (id (lfoRate), 1.0f);
    // At full rate a cycle spans fewer than 10 columns, so no curve is drawn, but the column count
    // is still written out.
    EXPECT_FALSE (bench->lfoPage.buildCurve (curve, tint, rateHz, columns));
    EXPECT_LT (columns, 10.0f);
}

TEST_F (KivModPagesTest, AnLfoDelayHoldsTheCurveOnTheMiddleLineBeforeItFadesIn)
{
    loadSample (sine (48000));
    // Six shapes sit on 0..1, so 2/5 selects index 2.
    setNormalised (id (lfoWaveform), 2.0f / 5.0f); // SQUARE
    ASSERT_EQ (mapping().lfowaveform.load(), 2);
    setNormalised (id (lfoRate), 0.3f);

    juce::Path curve, tint;
    float rateHz = 0.0f, columns = 0.0f;
    setNormalised (id (lfoDelay), 0.0f);
    ASSERT_TRUE (bench->lfoPage.buildCurve (curve, tint, rateHz, columns));
    auto points = pointsOf (curve);
    const float middle = 147.0f;
    // A square wave stays at full amplitude, so with no delay the first curve point is already 137
    // px from the middle line.
    EXPECT_NEAR (std::abs (points[1].y - middle), 137.0f, 0.5f) << "full amplitude from the marker on";

    setNormalised (id (lfoDelay), 0.5f);
    ASSERT_TRUE (bench->lfoPage.buildCurve (curve, tint, rateHz, columns));
    points = pointsOf (curve);
    EXPECT_NEAR (points[1].y, middle, 0.5f);
    // Half the delay range holds the curve on the middle line for at least the first 50 points.
    EXPECT_NEAR (points[50].y, middle, 0.5f);
    EXPECT_NEAR (std::abs (points.back().y - middle), 137.0f, 0.5f) << "faded in by the end of the view";
}

TEST_F (KivModPagesTest, LfoControlsAreBoundPerMappingAndClicksAboveThePanelPassThrough)
{
    bench->showPage (KivModPagesBench::lfo);
    auto& controls = bench->lfoPage.controls;
    const int xs[] { 180, 308, 390, 476, 558, 644 };
    juce::Component* widgets[] { &controls.waveform, &controls.sync, &controls.rate, &controls.trigger, &controls.phase, &controls.delay };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (widgets[i]->getX(), xs[i]) << i;
    // The control panel starts at y 345, which matches the hit-test boundary checked next.
    EXPECT_EQ (controls.getBounds(), juce::Rectangle<int> (14, 345, bench->getWidth(), bench->getHeight() - 345));
    EXPECT_FALSE (bench->lfoPage.hitTest (500, 345));
    EXPECT_TRUE (bench->lfoPage.hitTest (500, 346));
    EXPECT_EQ (controls.waveform.getItemText (4), "S & H");

    bench->setPadAndMapping (5, 6);
    input().click (controls.sync);
    input().click (controls.trigger);
    EXPECT_EQ (params().getParameterValue (id (lfoSync, 5, 6)), 1.0f);
    EXPECT_EQ (params().getParameterValue (id (lfoTrigger, 5, 6)), 1.0f);
    // Pair (0, 0) keeps its sync off, so the clicks reached only the shown pad 5, mapping 6.
    EXPECT_EQ (params().getParameterValue (id (lfoSync, 0, 0)), 0.0f);

    controls.waveform.setSelectedId (4, juce::sendNotificationSync);
    // Combo item ids start at 1, so id 4 is waveform index 3.
    EXPECT_EQ (sampler().getMapping (5, 6).lfowaveform.load(), 3);
}

TEST_F (KivModPagesTest, RandomLfoShapesReseedOnEveryPaintWithoutLeavingTheirRange)
{
    loadSample (sine (48000));
    setNormalised (id (lfoRate), 0.4f);
    auto& lfo = bench->lfoPage.drawingLfo;

    for (const int shape : { 4, 5 }) // "S & H", "NOISE"
    {
        setNormalised (id (lfoWaveform), (float) shape / 5.0f);
        ASSERT_EQ (mapping().lfowaveform.load(), shape);

        std::set<float> firstValues;
        // Besides the values at both ends of int32, the seeds include zero and its neighbours.
        for (const auto seed : { std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), -1, 0, 1, 12345 })
        {
            // Seeds at the ends of the range: the generator multiplies them without overflow.
            lfo.seed = seed;
            juce::Path curve, tint;
            float rateHz = 0.0f, columns = 0.0f;
            ASSERT_TRUE (bench->lfoPage.buildCurve (curve, tint, rateHz, columns));
            const auto points = pointsOf (curve);
            for (const auto& p : points)
                ASSERT_LE (std::abs (p.y - 147.0f), 137.5f);
            // points[2] is collected for every seed, so the set's size shows whether the seed
            // changes the drawn curve.
            firstValues.insert (points[2].y);
            // The seed read back after buildCurve is non-zero even when 0 was set before the
            // build.
            EXPECT_NE (lfo.seed, 0) << "a zero seed would stick";
        }
        EXPECT_GT (firstValues.size(), 1u) << "paints differ for the random shapes";
    }
}
