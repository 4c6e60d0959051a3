// The modulation matrix page and the modulated knob: layout, binding by id, the intensity texts,
// driving the rows by mouse, the ranges the knob draws, flags from other threads, the live ring
// while a host note plays, and what the matrix does to the rendered sound.
#include "KivModPagesTestFixture.h"

#include "editor/eqmod/KivModulationTexts.h"
#include "model/KivConstants.h"

using namespace KivConstants::MappingStem;

namespace
{
    // Returns the stem of one slot; each array holds six stems, so slot must be 0 to 5.
    juce::String slotStem (const std::array<juce::String, 6>& stems, int slot) { return stems[(size_t) slot]; }

    // Root-mean-square level of one channel over every sample in the buffer; the tests use it to
    // compare the loudness of two renders.
    float rms (const juce::AudioBuffer<float>& buffer, int channel = 0)
    {
        return buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
    }
}

// Rows 0 to 2 fill the left column and rows 3 to 5 the right, each 500 wide and a truncated two
// sevenths of the page height tall.
TEST_F (KivModPagesTest, MatrixRowsLieInTwoColumnsWithTheHeightOfTwoSeventhsTruncated)
{
    struct Case { int height; int rowHeight; };
    // The heights give 350 × 2 / 7 = 100 exactly, 100 × 2 / 7 = 28.57 and 345 × 2 / 7 = 98.57, so
    // the last two cases prove the height is truncated to 28 and 98, not rounded.
    for (const auto c : { Case { 350, 100 }, Case { 100, 28 }, Case { 345, 98 } })
    {
        bench->matrixPage.setSize (1000, c.height);
        for (int n = 0; n < KivMatrixOverlay::numRows; ++n)
        {
            const auto bounds = bench->matrixPage.rows[n].getBounds();
            // For example, at height 350 row 4 lies in the right column at x 500, y 20 + 1 × 100 =
            // 120.
            EXPECT_EQ (bounds, juce::Rectangle<int> (n < 3 ? 14 : 500, 20 + (n % 3) * c.rowHeight, 500, c.rowHeight))
                << "height " << c.height << " row " << n;
        }
    }

    // Inside a row: source, knob over INV, destination.
    const auto& row = bench->matrixPage.rows[0];
    // These bounds are relative to the row. The INV button starts at y 60 inside the knob's
    // 80-pixel height, so it overlaps the knob's lower 20 pixels.
    EXPECT_EQ (row.source->getBounds(), juce::Rectangle<int> (20, 32, 170, 28));
    EXPECT_EQ (row.intensity->getBounds(), juce::Rectangle<int> (200, 0, 60, 80));
    EXPECT_EQ (row.inverse->getBounds(), juce::Rectangle<int> (200, 60, 60, 22));
    EXPECT_EQ (row.destination->getBounds(), juce::Rectangle<int> (270, 32, 170, 28));
}

TEST_F (KivModPagesTest, MatrixListsHoldTheSourcesAndDestinationsInParameterOrder)
{
    const auto& row = bench->matrixPage.rows[2];
    // The 26 sources are item values 0 to 25: a blank entry, the named sources, then P 1 at 14
    // through P 12 at 25. The 14 destinations are values 0 to 13.
    ASSERT_EQ (row.source->getNumItems(), 26);
    ASSERT_EQ (row.destination->getNumItems(), 14);

    struct Item { bool isSource; int value; const char* text; };
    for (const auto item : { Item { true, 0, " " }, Item { true, 1, "Velocity" }, Item { true, 4, "LFO Bipolar" },
                             Item { true, 6, "Mod Env Bipolar" }, Item { true, 13, "Noise Bipolar" }, Item { true, 14, "P 1" },
                             Item { true, 25, "P 12" }, Item { false, 0, " " }, Item { false, 3, "Tune" },
                             Item { false, 9, "LFO Rate" }, Item { false, 13, "LoopEnd" } })
    {
        auto& box = item.isSource ? *row.source : *row.destination;
        EXPECT_EQ (box.getItemText (item.value), item.text);
        // Each item's ComboBox id is its value plus one, since JUCE keeps id 0 for "nothing
        // selected".
        EXPECT_EQ (box.getItemId (item.value), item.value + 1);
    }

    // Picking an item writes its value into the slot's parameter (the attachment's rule).
    bench->matrixPage.rows[2].source->setSelectedId (5, juce::sendNotificationSync);
    bench->matrixPage.rows[2].destination->setSelectedId (10, juce::sendNotificationSync);
    EXPECT_EQ ((int) real (id (slotStem (matrixSource, 2))), 4);
    EXPECT_EQ ((int) real (id (slotStem (matrixDestination, 2))), 9);
    // The mapping's own atomics must match the parameters as well.
    EXPECT_EQ (mapping().matrixsource[2].load(), 4);
    EXPECT_EQ (mapping().matrixdestination[2].load(), 9);
}

// With the knob at its top, a Tune destination reads 24.00 semitones. Volume (id 2) and the blank
// destination (id 1) read ±1.00.
TEST_F (KivModPagesTest, MatrixIntensityReadsInSemitonesForTuneAndFollowsTheDestinationAtOnce)
{
    bench->showPage (KivModPagesBench::matrix);
    auto& row = bench->matrixPage.rows[1];
    // Setting the slot to normalised 1 puts the knob's own value at 1, so the check inside the
    // loop compares against the atOne text.
    setNormalised (id (slotStem (matrixIntensity, 1)), 1.0f);

    struct Case { int destinationId; const char* atOne; const char* atZero; };
    for (const auto c : { Case { 4, "24.00", "-24.00" }, Case { 2, "1.00", "-1.00" }, Case { 1, "1.00", "-1.00" } })
    {
        // A synchronous notification updates the destination parameter and the knob's text before
        // the next line reads them.
        row.destination->setSelectedId (c.destinationId, juce::sendNotificationSync);
        EXPECT_EQ (row.intensity->getTextFromValue (1.0), c.atOne) << c.destinationId;
        EXPECT_EQ (row.intensity->getTextFromValue (0.0), c.atZero) << c.destinationId;
        // The knob's own text box shows the new unit without any other change.
        EXPECT_EQ (row.intensity->getTextFromValue (row.intensity->getValue()), c.atOne);
    }
}

TEST_F (KivModPagesTest, MatrixRowsDrivenByMouseWriteTheirSlotOfTheShownMappingOnly)
{
    // Pad 3 and mapping 2 are chosen so that the slot ids written by the rows differ from the
    // defaults of pad 0 and mapping 0.
    bench->setPadAndMapping (3, 2);
    bench->showPage (KivModPagesBench::matrix);
    KivEditorTestRig::deliverPending();

    auto& row = bench->matrixPage.rows[4];
    // The start value is read from the pad 3, mapping 2 id, the one the rows are now bound to.
    const auto before = real (id (slotStem (matrixIntensity, 4), 3, 2));

    // Drag the intensity knob upwards, then click INV.
    const auto centre = input().centreOf (*row.intensity);
    input().pressAt (centre);
    // Ten steps of 10 pixels upward make a 100-pixel drag, which raises the knob.
    for (int step = 1; step <= 10; ++step)
        input().dragTo (centre.translated (0.0f, -10.0f * (float) step));
    input().releaseAt (centre.translated (0.0f, -100.0f));
    input().click (*row.inverse);

    // The value must rise by more than 0.1, so a drag that moved by a rounding step would not
    // pass.
    EXPECT_GT (real (id (slotStem (matrixIntensity, 4), 3, 2)), before + 0.1f);
    EXPECT_EQ ((int) real (id (slotStem (matrixInverse, 4), 3, 2)), 1);
    EXPECT_TRUE (sampler().getMapping (3, 2).matrixinverse[4].load());

    // Nothing else moved: the same slot of other mappings, the other slots of this one.
    EXPECT_FLOAT_EQ (real (id (slotStem (matrixIntensity, 4), 3, 1)), 0.5f);
    // 0.5 is the untouched intensity of a slot; the same mapping's slot 3 and other mappings' slot
    // 4 must still hold it.
    EXPECT_FLOAT_EQ (real (id (slotStem (matrixIntensity, 3), 3, 2)), 0.5f);
    EXPECT_EQ ((int) real (id (slotStem (matrixInverse, 4), 0, 0)), 0);
}

TEST_F (KivModPagesTest, AMappingSwitchShowsTheNewMappingsSlotsInTheSameRows)
{
    // The values are written to pad 1, mapping 3 before the switch. The rows can only show them if
    // the switch reads the slots afresh.
    setReal (id (slotStem (matrixSource, 5), 1, 3), 7.0f);
    setReal (id (slotStem (matrixDestination, 5), 1, 3), 4.0f);
    setNormalised (id (slotStem (matrixIntensity, 5), 1, 3), 0.8f);

    bench->setPadAndMapping (1, 3);
    auto& row = bench->matrixPage.rows[5];
    // Source value 7 shows as id 8, whose text is "ENV 1". Destination value 4 reads "Cutoff".
    EXPECT_EQ (row.source->getSelectedId(), 8);
    EXPECT_EQ (row.source->getText(), "ENV 1");
    EXPECT_EQ (row.destination->getText(), "Cutoff");
    EXPECT_NEAR (row.intensity->getValue(), 0.8, 1e-6);
    // Slot 5 is the last row of the right column, so its x is at least half the page width.
    EXPECT_GE (row.getX(), bench->matrixPage.getWidth() / 2) << "slot 5 sits in the right column";

    bench->setPadAndMapping (0, 0);
    // Pad 0, mapping 0 was never written, so its slot 5 has source value 0, which is id 1, the
    // blank entry.
    EXPECT_EQ (row.source->getSelectedId(), 1) << "the default slot has no source";
    EXPECT_NEAR (row.intensity->getValue(), 0.5, 1e-6);

    // A change from elsewhere (host automation) reaches the bound controls.
    setReal (id (slotStem (matrixDestination, 5)), 3.0f);
    EXPECT_EQ (row.destination->getText(), "Tune");
}

//==============================================================================
// The modulated knob over the LFO page's RATE knob, pointed at other destinations for the table.
TEST_F (KivModPagesTest, ModulatedKnobDrawsTheRangeTheSlotsGiveItsDestination)
{
    bench->showPage (KivModPagesBench::lfo);
    auto& knob = bench->lfoPage.controls.rateModulation;

    // A slot is a source value, a destination value and a normalised intensity.
    struct Slot { int source; int destination; float intensity; };
    // The hiOffset and loOffset fields are added to the destination's normalised value u. The
    // expected numbers follow 2 × (intensity − 0.5). Bipolar sources spread both ways, while
    // unipolar ones only move one side.
    struct Case { const char* name; int destination; std::vector<Slot> slots; float hiOffset; float loOffset; bool targeted; };
    // For example, velocity at 0.25 gives 2 × (0.25 − 0.5) = −0.5, all on the low side. Velocity
    // at 1 on Tune gives +1, halved to 0.5. The two slots at 0.6 and 0.65 give 0.2 + 0.3 = 0.5.
    const std::vector<Case> cases {
        { "bipolar LFO on Volume at 0.75", 1, { { 4, 1, 0.75f } }, 0.5f, -0.5f, true },
        { "velocity on Volume at 0.25", 1, { { 1, 1, 0.25f } }, 0.0f, -0.5f, true },
        { "velocity on Tune at 1 (half the range)", 3, { { 1, 3, 1.0f } }, 0.5f, 0.0f, true },
        { "bipolar LFO on Pan at 1 (display factor 0.5)", 2, { { 4, 2, 1.0f } }, 0.5f, -0.5f, true },
        { "two slots add up", 1, { { 1, 1, 0.6f }, { 12, 1, 0.65f } }, 0.5f, 0.0f, true },
        { "intensity 0.5 adds nothing", 1, { { 1, 1, 0.5f } }, 0.0f, 0.0f, true },
        { "no source still counts", 6, { { 0, 6, 0.75f } }, 0.5f, 0.0f, true },
        { "no slot on the destination", 5, { { 4, 1, 0.75f } }, 0.0f, 0.0f, false },
    };

    // Maps a destination value to its parameter stem; index 0 is the empty "no destination".
    const juce::StringArray parameterOf { "", "volume", "pan", "tune", "filtercutoff", "filterresonance", "delay" };

    for (const auto& c : cases)
    {
        // All six slots are rewritten in every case, with unused ones set to source 0, destination
        // 0 and intensity 0.5. This keeps a case from inheriting slots from the case before.
        for (int slot = 0; slot < 6; ++slot)
        {
            const auto* s = slot < (int) c.slots.size() ? &c.slots[(size_t) slot] : nullptr;
            setReal (id (slotStem (matrixSource, slot)), s != nullptr ? (float) s->source : 0.0f);
            setReal (id (slotStem (matrixDestination, slot)), s != nullptr ? (float) s->destination : 0.0f);
            setNormalised (id (slotStem (matrixIntensity, slot)), s != nullptr ? s->intensity : 0.5f);
        }

        // Points the display at pad 0, mapping 0 and the case's destination parameter and index.
        knob.setModulationTarget (&mapping(), id (parameterOf[c.destination]), 0, 0, c.destination);
        // The targeted flag is refreshed on every 32nd tick.
        for (int t = 0; t < KivKnobModComponent::targetCheckTicks; ++t)
            knob.tick();

        const auto bands = knob.getBands();
        ASSERT_EQ (bands.visible, c.targeted) << c.name;
        if (! c.targeted)
            continue;

        // u is the destination parameter's normalised value. The band edges are expected at u plus
        // the offset, capped at 1.
        const auto u = params().getParameterValue (id (parameterOf[c.destination]));
        EXPECT_NEAR (bands.value, u, 1e-6) << c.name;
        EXPECT_NEAR (bands.hi, juce::jmin (1.0f, u + c.hiOffset), 1e-5) << c.name;
        EXPECT_NEAR (bands.lo, juce::jmin (1.0f, u + c.loOffset), 1e-5) << c.name;
    }
}

TEST_F (KivModPagesTest, ModulatedKnobTakesNoClicksAndDrawsNothingUntilTargeted)
{
    bench->showPage (KivModPagesBench::lfo);
    auto& knob = bench->lfoPage.controls.rateModulation;
    // Both flags start true so the test sees the call overwrite them with false.
    bool self = true, children = true;
    knob.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    // The display has the same bounds as RATE and lies exactly over it, which is why it must let
    // clicks through.
    EXPECT_EQ (knob.getBounds(), bench->lfoPage.controls.rate.getBounds());

    // A click on the RATE knob reaches the knob below the display.
    const auto before = real (id (lfoRate));
    const auto centre = input().centreOf (bench->lfoPage.controls.rate);
    // Eight steps of 8 pixels make a 64-pixel upward drag on the RATE knob below the display.
    input().pressAt (centre);
    for (int step = 1; step <= 8; ++step)
        input().dragTo (centre.translated (0.0f, -8.0f * (float) step));
    input().releaseAt (centre.translated (0.0f, -64.0f));
    EXPECT_GT (real (id (lfoRate)), before);

    // Pointed at "LFO Rate" by the mapping switch; no slot targets it.
    for (int t = 0; t < KivKnobModComponent::targetCheckTicks; ++t)
        knob.tick();
    EXPECT_FALSE (knob.getBands().visible);

    // A slot on "LFO Rate" shows within 32 ticks, and goes again when redirected.
    setReal (id (slotStem (matrixDestination, 0)), 9.0f);
    setNormalised (id (slotStem (matrixIntensity, 0)), 0.9f);
    for (int t = 0; t < KivKnobModComponent::targetCheckTicks; ++t)
        knob.tick();
    EXPECT_TRUE (knob.getBands().visible);
    // Destination 1 (Volume) moves the slot off LFO Rate, and the next round of target checks
    // hides the bands.
    setReal (id (slotStem (matrixDestination, 0)), 1.0f);
    for (int t = 0; t < KivKnobModComponent::targetCheckTicks; ++t)
        knob.tick();
    EXPECT_FALSE (knob.getBands().visible);
}

TEST_F (KivModPagesTest, AMatrixChangeOnAnotherThreadOnlyMarksTheKnobAndTheTimerRedraws)
{
    bench->showPage (KivModPagesBench::lfo);
    auto& knob = bench->lfoPage.controls.rateModulation;
    // Velocity (source 1) on LFO Rate (destination 9) at 0.75 makes the display targeted.
    setReal (id (slotStem (matrixSource, 0)), 1.0f);
    setReal (id (slotStem (matrixDestination, 0)), 9.0f);
    setNormalised (id (slotStem (matrixIntensity, 0)), 0.75f);
    for (int t = 0; t < KivKnobModComponent::targetCheckTicks; ++t)
        knob.tick();
    const auto before = knob.getBands();
    ASSERT_TRUE (before.visible);
    // The ticks above have already handled every pending change, so the flag starts clear.
    ASSERT_FALSE (knob.isDirty());

    // Host automation on its own thread: the listener runs there.
    std::thread host ([this] {
        params().getParameter (id (slotStem (matrixIntensity, 0)))->setValueNotifyingHost (1.0f);
    });
    // Joining first ensures the listener has finished before the flag is read.
    host.join();

    EXPECT_TRUE (knob.isDirty());
    EXPECT_NEAR (knob.getBands().hi, before.hi, 1e-6) << "nothing is recomputed off the message thread";

    // A single tick applies the marked change without waiting for the 32-tick target check.
    knob.tick();
    EXPECT_FALSE (knob.isDirty());
    // Intensity 1 gives 2 × (1 − 0.5) = +1 for the unipolar velocity source, so hi becomes min(1,
    // value + 1).
    EXPECT_NEAR (knob.getBands().hi, juce::jmin (1.0f, before.value + 1.0f), 1e-5);
}

TEST_F (KivModPagesTest, KnobSumsStayRightWhileAVoiceStartsAndTheEditorRecomputesAtOnce)
{
    // Two writers of the shared sums (the knob's timer on the message thread, starting voices on
    // the audio thread) must never leave a doubled or zeroed sum behind.
    setReal (id (slotStem (matrixSource, 0)), 4.0f);
    // Slot 0 applies the bipolar LFO to Volume at intensity 1, giving ±1.
    setReal (id (slotStem (matrixDestination, 0)), 1.0f);
    setNormalised (id (slotStem (matrixIntensity, 0)), 1.0f);
    // Slot 1 applies velocity to Volume at 0.75, giving +0.5 upward only. Index 1 therefore must
    // read upper 1 + 0.5 = 1.5 and lower −1 + 0 = −1.
    setReal (id (slotStem (matrixSource, 1)), 1.0f);
    setReal (id (slotStem (matrixDestination, 1)), 1.0f);
    setNormalised (id (slotStem (matrixIntensity, 1)), 0.75f);

    auto& m = mapping();
    std::atomic<bool> stop { false };
    // A second thread recomputes the same sums in a tight loop to race the main thread's
    // recomputations.
    std::thread other ([&] { while (! stop) m.updateModulationRanges(); });

    // Each iteration checks the sums right after its own recomputation. ASSERT stops at the first
    // bad iteration and reports its number.
    for (int i = 0; i < 20000; ++i)
    {
        m.updateModulationRanges();
        const auto upper = m.modulationUpper[1].load();
        const auto lower = m.modulationLower[1].load();
        ASSERT_NEAR (upper, 1.5f, 1e-6) << "iteration " << i;
        ASSERT_NEAR (lower, -1.0f, 1e-6) << "iteration " << i;
    }

    stop = true;
    other.join();
}

TEST_F (KivModPagesTest, WhileAHostNotePlaysTheKnobShowsTheLiveModulationAndTheMatrixShapesTheSound)
{
    loadSample (sine (48000));
    bench->showPage (KivModPagesBench::matrix);
    KivEditorTestRig::deliverPending();

    const int note = sampler().getPad (0).midikey.load();
    // The unmodulated loudness over 4096 samples is the baseline for the modulated note.
    const auto reference = rms (playNote (note, 4096));
    ASSERT_GT (reference, 0.01f) << "the pad sounds";
    // Let that note end before the next.
    {
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        // 48000 samples are rendered after the note-off so the reference note has ended before the
        // modulated one starts.
        renderOnAudioThread (off, 48000);
    }

    // The user sets slot 0 to "Constant" on "Volume" and drags its intensity down to the bottom.
    auto& row = bench->matrixPage.rows[0];
    // Id 13 is source value 12 ("Constant") and id 2 is destination value 1 (Volume).
    row.source->setSelectedId (13, juce::sendNotificationSync);
    row.destination->setSelectedId (2, juce::sendNotificationSync);
    const auto centre = input().centreOf (*row.intensity);
    input().pressAt (centre);
    // Thirty steps of 10 pixels downward make a 300-pixel drag, enough to pin the knob at its
    // bottom.
    for (int step = 1; step <= 30; ++step)
        input().dragTo (centre.translated (0.0f, 10.0f * (float) step));
    input().releaseAt (centre.translated (0.0f, 300.0f));
    // Normalised 0 means an offset of 2 × (0 − 0.5) = −1 on Volume.
    ASSERT_NEAR (params().getParameterValue (id (slotStem (matrixIntensity, 0))), 0.0f, 1e-6);

    const auto modulated = rms (playNote (note, 4096));
    EXPECT_LT (modulated, 0.7f * reference) << "a constant pull on the volume makes the note quieter";

    // The VOLUME knob's display over the same mapping, while the voice plays.
    auto& knob = bench->lfoPage.controls.rateModulation;
    bench->showPage (KivModPagesBench::lfo);
    // The display is pointed at the volume parameter with destination index 1 on pad 0, mapping 0.
    knob.setModulationTarget (&mapping(), id (volume), 0, 0, 1);
    for (int t = 0; t < KivKnobModComponent::targetCheckTicks; ++t)
        knob.tick();
    // playPosition above 0 shows the voice from the last playNote is still sounding, which the
    // live ring needs.
    ASSERT_TRUE (mapping().playPosition.load() > 0) << "the voice is still playing";
    const auto bands = knob.getBands();
    ASSERT_TRUE (bands.visible);
    EXPECT_TRUE (bands.live);
    EXPECT_LT (bands.liveEnd, bands.value) << "the live ring runs below the value";
    // The −1 offset from intensity 0 puts the low edge exactly one unit below the value.
    EXPECT_NEAR (bands.lo, bands.value - 1.0f, 1e-5);

    // After the voice ends the live ring goes at the next tick.
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    // 96000 samples are rendered after the note-off, then the test waits until the voice reports
    // it has stopped.
    renderOnAudioThread (off, 96000);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return mapping().playPosition.load() <= 0; }));
    // One tick is enough to drop the live ring once the voice has stopped.
    knob.tick();
    EXPECT_FALSE (knob.getBands().live);
}
