/*
 * Tests the modulation matrix of one voice layer. A fixture fills a performance array and a
 * KivMapping whose matrix slots are set one at a time. startNote takes the slots and ranges from
 * the mapping, applyModulation runs one pass from five live source values, and getValue reads the
 * sum for each destination. The matrix also writes display state back into the mapping it was
 * started with (liveModulation peaks, modulationUpper/Lower, matrixAmount, modulationSource), so
 * tests check both the values and what the mapping shows. The last tests check that the split pass
 * (computeModulation, repeatLastPass, publishDisplay) matches passes taken one by one.
 */
#include "engine/voice/KivModulationMatrix.h"
#include "model/KivKitShape.h"

#include "model/KivMapping.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
    // Shorthand for the destination that most cases read; no fixture default writes it, so it
    // stays 0 unless a test's slot targets it.
    constexpr int volume = KivModulationMatrix::volume;

    // Default live values for applyModulation. They are distinct and nonzero, so the figure each
    // source index yields shows which input it read, and lfo is negative, so its unipolar and
    // bipolar forms differ.
    struct Sources
    {
        float velocity = 0.8f, lfo = -0.6f, env1 = 0.3f, env2 = 0.7f, spline = 0.25f;
    };

    class KivModulationMatrixTest : public ::testing::Test
    {
    protected:
        // Each performance index gets its own value, so the cases for sources 14 to 25 can tell
        // which index was read. Every slot starts at source 0, destination 0, intensity 0.5:
        // intensity 0.5 gives f = 0 and an uninverted source 0 adds nothing, so slots a test
        // leaves alone stay inert.
        KivModulationMatrixTest()
        {
            // P 1..6 are 0.05 .. 0.3, P 7..12 are -0.1 .. -0.6; pitch bend -0.25.
            for (int i = 0; i < 6; ++i)
                performance[static_cast<size_t> (i)] = 0.05f * static_cast<float> (i + 1);
            // i = 6 gives -0.1 and i = 11 gives -0.6, which the cases for sources 20 and 25
            // expect.
            for (int i = 6; i < 12; ++i)
                performance[static_cast<size_t> (i)] = -0.1f * static_cast<float> (i - 5);
            performance[12] = 0.75f;
            performance[13] = -0.25f;

            for (int i = 0; i < KivKitShape::numMatrixSlots; ++i)
                setSlot (i, 0, 0, 0.5f, false);
        }

        // Writes the four parallel arrays of one slot. The matrix copies them only in startNote
        // (see SlotsAreTakenAtNoteStart), so setSlot must come before the startNote it should
        // affect.
        void setSlot (int slot, int source, int destination, float intensity, bool inverse)
        {
            mapping.matrixsource[slot] = source;
            mapping.matrixdestination[slot] = destination;
            mapping.matrixintensity[slot] = intensity;
            mapping.matrixinverse[slot] = inverse;
        }

        /** Starts a note with seed 1 and alternate -1, then runs one pass with the given sources. */
        KivModulationMatrix& startAndApply (const Sources& s = {})
        {
            // The sample rate is set before the note because the shown peak decays by a factor
            // derived from it (1 - 8 / rate per sample).
            matrix.setSampleRate (44100.0f);
            matrix.startNote (mapping, -1.0f);
            matrix.applyModulation (s.velocity, s.lfo, s.env1, s.env2, s.spline);
            return matrix;
        }

        std::array<float, 17> performance {};
        KivMapping mapping;
        // The matrix reads the fixture's performance array through this pointer, so values written
        // to it later are seen. The second argument is the seed that the figures for sources 9, 10
        // and 13 rest on.
        KivModulationMatrix matrix { performance.data(), 1 };
    };
}

TEST_F (KivModulationMatrixTest, EverySourceWithAndWithoutInverse)
{
    // Intensity 1 gives f = 1. Seed 1 gives random1 = 16807 x 2^-31 and random2 = 16807^2 x 2^-31;
    // the first noise value is 16807^3 (wrapped) x 2^-31. Inverse: f - h for unipolar sources,
    // -h for bipolar ones.
    struct Case { int source; float plain; float inverted; };
    // The plain figures fit the defaults: source 3 gives (lfo + 1) / 2 = 0.2, source 6 gives 2 x
    // 0.25 - 1 = -0.5 from the spline, 7 and 8 give env1 and env2, 11 gives the alternate -1
    // passed to startNote, 12 gives a constant 1, and 14, 19, 20 and 25 read performance[0], [5],
    // [6] and [11].
    const Case cases[] = {
        { 0, 0.0f, 1.0f },            { 1, 0.8f, 0.2f },           { 2, -0.25f, 0.25f },
        { 3, 0.2f, 0.8f },            { 4, -0.6f, 0.6f },          { 5, 0.25f, 0.75f },
        { 6, -0.5f, 0.5f },           { 7, 0.3f, 0.7f },           { 8, 0.7f, 0.3f },
        { 9, 7.826369e-6f, 0.99999217f }, { 10, 0.13153779f, -0.13153779f }, { 11, -1.0f, 1.0f },
        { 12, 1.0f, 0.0f },           { 13, 0.75560429f, -0.75560429f },
        { 14, 0.05f, 0.95f },         { 19, 0.3f, 0.7f },
        { 20, -0.1f, 0.1f },          { 25, -0.6f, 0.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        for (bool inverse : { false, true })
        {
            // A new matrix for each run, so every case draws its random and noise values from seed
            // 1 again and inherits no display peak.
            KivModulationMatrix fresh { performance.data(), 1 };
            setSlot (0, c.source, volume, 1.0f, inverse);
            fresh.setSampleRate (44100.0f);
            fresh.startNote (mapping, -1.0f);
            fresh.applyModulation (0.8f, -0.6f, 0.3f, 0.7f, 0.25f);
            EXPECT_NEAR (fresh.getValue (volume), inverse ? c.inverted : c.plain, 1.0e-6f) << inverse;
        }
    }
}

TEST_F (KivModulationMatrixTest, NegativeIntensityTurnsTheSourceAround)
{
    // Intensity 0.25 gives f = -0.5.
    struct Case { int source; bool inverse; float value; };
    // With f = -0.5: velocity plain is -0.5 x 0.8 = -0.4, and inverted is f x (1 - 0.8) = -0.1.
    // The LFO plain is -0.5 x -0.6 = 0.3, and inverted is -0.3. Source 0 inverted is f x (1 - 0) =
    // -0.5.
    const Case cases[] = { { 1, false, -0.4f }, { 1, true, -0.1f }, { 4, false, 0.3f }, { 4, true, -0.3f }, { 0, true, -0.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.source << " " << c.inverse);
        setSlot (0, c.source, volume, 0.25f, c.inverse);
        KivModulationMatrix fresh { performance.data(), 1 };
        fresh.startNote (mapping, -1.0f);
        fresh.applyModulation (0.8f, -0.6f, 0.3f, 0.7f, 0.25f);
        EXPECT_NEAR (fresh.getValue (volume), c.value, 1.0e-6f);
    }
}

TEST_F (KivModulationMatrixTest, ConstantOnTuneShiftsByFourOctaves)
{
    // A constant 1 at full intensity gives 48 on tune: the full span that the test's name calls
    // four octaves.
    setSlot (0, 12, KivModulationMatrix::tune, 1.0f, false);
    EXPECT_FLOAT_EQ (startAndApply().getValue (KivModulationMatrix::tune), 48.0f);
}

TEST_F (KivModulationMatrixTest, SlotsAddUpPerDestination)
{
    // Cutoff gets 0.8 from velocity and -0.3 from env1 at intensity 0, where f = -1, so it reads
    // 0.5. Pan gets f = 2 x 0.75 - 1 = 0.5 times the constant.
    setSlot (0, 1, KivModulationMatrix::cutoff, 1.0f, false);     // +0.8
    setSlot (1, 7, KivModulationMatrix::cutoff, 0.0f, false);     // -0.3
    setSlot (2, 12, KivModulationMatrix::pan, 0.75f, false);      // +0.5
    setSlot (3, 4, KivModulationMatrix::lfoRate, 0.5f, false);    // intensity 0.5: nothing
    setSlot (4, 8, KivModulationMatrix::loopEnd, 1.0f, true);     // 1 - 0.7

    const auto& result = startAndApply();
    EXPECT_NEAR (result.getValue (KivModulationMatrix::cutoff), 0.5f, 1.0e-6f);
    EXPECT_NEAR (result.getValue (KivModulationMatrix::pan), 0.5f, 1.0e-6f);
    EXPECT_EQ (result.getValue (KivModulationMatrix::lfoRate), 0.0f);
    EXPECT_NEAR (result.getValue (KivModulationMatrix::loopEnd), 0.3f, 1.0e-6f);
    EXPECT_EQ (result.getValue (volume), 0.0f);
}

TEST_F (KivModulationMatrixTest, EachPassStartsFromZero)
{
    setSlot (0, 1, volume, 1.0f, false);
    startAndApply();
    // This second pass gives 0.5 and not 1.3, so each pass sets destinations afresh instead of
    // adding to the last result.
    matrix.applyModulation (0.5f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (matrix.getValue (volume), 0.5f);
}

TEST_F (KivModulationMatrixTest, NoiseDrawsANewValueEverySample)
{
    setSlot (0, 13, volume, 1.0f, false);
    startAndApply();
    const float first = matrix.getValue (volume);
    matrix.applyModulation (0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NE (matrix.getValue (volume), first);
    // The second noise draw from seed 1; a fixed figure shows the sequence advances once per pass.
    EXPECT_NEAR (matrix.getValue (volume), -0.55865206f, 1.0e-6f);
}

TEST_F (KivModulationMatrixTest, SlotsAreTakenAtNoteStart)
{
    setSlot (0, 12, volume, 1.0f, false);
    startAndApply();

    // This change is not seen until the next startNote: the pass still gives 1, and after the
    // restart intensity 0 makes f = -1.
    setSlot (0, 12, volume, 0.0f, false);
    matrix.applyModulation (0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (matrix.getValue (volume), 1.0f);

    matrix.startNote (mapping, 1.0f);
    matrix.applyModulation (0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (matrix.getValue (volume), -1.0f);
}

TEST_F (KivModulationMatrixTest, NoteStartRecomputesTheMappingsRanges)
{
    // Worked through: the LFO at f = 0.5 spans +-24 of the 48 tune range, and the constant adds
    // +24 above. Upper is 24 + 24 = 48 and lower is -24. Velocity at f = -0.5 reaches down to -0.5
    // on volume. Slot 0's amount is its 24.
    setSlot (0, 4, KivModulationMatrix::tune, 0.75f, false);      // bipolar: +-24
    setSlot (1, 12, KivModulationMatrix::tune, 0.75f, false);     // unipolar: +24
    setSlot (2, 1, volume, 0.25f, false);                         // unipolar: -0.5 below

    startAndApply();
    EXPECT_FLOAT_EQ (mapping.modulationUpper[KivModulationMatrix::tune].load(), 48.0f);
    EXPECT_FLOAT_EQ (mapping.modulationLower[KivModulationMatrix::tune].load(), -24.0f);
    EXPECT_FLOAT_EQ (mapping.modulationLower[volume].load(), -0.5f);
    EXPECT_FLOAT_EQ (mapping.matrixAmount[0].load(), 24.0f);
    EXPECT_NE (mapping.modulationSource.load(), nullptr);
}

TEST_F (KivModulationMatrixTest, DisplayValuesHoldPeaksAndDecay)
{
    setSlot (0, 1, volume, 1.0f, false);
    startAndApply ({ 0.5f });
    EXPECT_FLOAT_EQ (mapping.liveModulation[volume].load(), 0.5f);

    // A smaller value lets the shown peak fall by 1 - 8 / rate per sample.
    const float decay = 1.0f - 8.0f / 44100.0f;
    // After 1000 smaller values, the shown peak is 0.5 x decay^1000, which the second check ties
    // to 0.5 x exp(-8 x 1000 / 44100).
    float expected = 0.5f;
    for (int i = 0; i < 1000; ++i)
    {
        matrix.applyModulation (0.1f, 0.0f, 0.0f, 0.0f, 0.0f);
        expected *= decay;
    }
    EXPECT_NEAR (mapping.liveModulation[volume].load(), expected, 1.0e-5f);
    EXPECT_NEAR (expected, 0.5f * std::exp (-8000.0f / 44100.0f), 1.0e-4f);

    // A larger magnitude, of either sign, shows at once.
    setSlot (0, 4, volume, 1.0f, false);
    // The decayed peak (about 0.42) is smaller in magnitude than -0.9, so the negative value
    // replaces it at once.
    matrix.startNote (mapping, 1.0f);
    matrix.applyModulation (0.0f, -0.9f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (mapping.liveModulation[volume].load(), -0.9f);
}

TEST_F (KivModulationMatrixTest, SmallDisplayValuesShowAsZeroAndClearingEmptiesThem)
{
    setSlot (0, 1, volume, 1.0f, false);
    setSlot (1, 12, KivModulationMatrix::pan, 1.0f, false);
    // Velocity 0.009 falls below the display floor and shows as 0. The constant on pan shows its
    // full 1.
    startAndApply ({ 0.009f });
    EXPECT_EQ (mapping.liveModulation[volume].load(), 0.0f);
    EXPECT_EQ (mapping.liveModulation[KivModulationMatrix::pan].load(), 1.0f);

    matrix.clearLiveModulation();
    for (const auto& value : mapping.liveModulation)
        EXPECT_EQ (value.load(), 0.0f);
}

// At 1e7 Hz, 1 - 8 / rate would be 0.9999992. After one decaying step the peak shows 0.999999, so
// the per-sample factor is held at 0.999999.
TEST_F (KivModulationMatrixTest, DisplayDecayIsCappedAtHighRates)
{
    setSlot (0, 1, volume, 1.0f, false);
    matrix.startNote (mapping, 1.0f);
    matrix.setSampleRate (1.0e7f);
    matrix.applyModulation (1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    matrix.applyModulation (0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (mapping.liveModulation[volume].load(), 0.999999f);
}

TEST_F (KivModulationMatrixTest, UnknownSourcesAndDestinationsAddNothing)
{
    // Indices out of range add nothing, even when inverted, whereas an inverted source 0 in range
    // would add f.
    setSlot (0, 40, volume, 1.0f, true);
    setSlot (1, -3, volume, 1.0f, false);
    setSlot (2, 12, 20, 1.0f, false);
    setSlot (3, 12, -1, 1.0f, true);

    const auto& result = startAndApply();
    for (int d = 0; d < KivModulationMatrix::numDestinations; ++d)
        EXPECT_EQ (result.getValue (d), 0.0f) << d;
}

TEST (KivModulationMatrix, WorksWithoutAPerformanceBlock)
{
    KivMapping mapping;
    mapping.matrixsource[0] = 2;
    mapping.matrixdestination[0] = KivModulationMatrix::volume;
    mapping.matrixintensity[0] = 1.0f;

    // No performance block: source 2 (the pitch-bend figure in the fixture's case table) then
    // gives 0 instead of reading through a null pointer.
    KivModulationMatrix matrix { nullptr, 0 };
    matrix.startNote (mapping, 1.0f);
    matrix.applyModulation (1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (matrix.getValue (KivModulationMatrix::volume), 0.0f);
}

// A layer skips the passes of a matrix without an active slot, so the answer must cover every
// slot that can add something: one with a source, or an inverted one without.
TEST_F (KivModulationMatrixTest, KnowsWhetherAnySlotIsInUse)
{
    // Only the fixture's default slots: uninverted source 0 everywhere, so none can add anything.
    matrix.startNote (mapping, 1.0f);
    EXPECT_FALSE (matrix.hasActiveSlots());

    // An inverted source 0 adds f, so it counts as active.
    setSlot (3, 0, volume, 0.7f, true);
    matrix.startNote (mapping, 1.0f);
    EXPECT_TRUE (matrix.hasActiveSlots());

    setSlot (3, 0, volume, 0.7f, false);
    setSlot (5, 8, volume, 0.5f, false);
    matrix.startNote (mapping, 1.0f);
    EXPECT_TRUE (matrix.hasActiveSlots());

    setSlot (5, 99, volume, 0.9f, false); // outside the table: inert
    matrix.startNote (mapping, 1.0f);
    EXPECT_FALSE (matrix.hasActiveSlots());
}

// A steady matrix's later passes in a run are taken as repeats of the first: the values and the
// shown peaks (held, decaying, fallen to 0, left over from the note before) must be those of
// passes taken one by one.
TEST_F (KivModulationMatrixTest, RepeatedPassesShowWhatPassesOneByOneShow)
{
    setSlot (0, 1, volume, 1.0f, false);                      // velocity: steady
    setSlot (1, 2, KivModulationMatrix::pan, 1.0f, true);     // pitch bend, inverted
    setSlot (2, 12, KivModulationMatrix::cutoff, 0.004f, false); // below the display floor
    setSlot (3, 14, KivModulationMatrix::loopEnd, 1.0f, false);  // a performance value
    matrix.setSampleRate (44100.0f);

    // A previous note leaves a peak on a destination that no slot of the next note writes.
    const std::array<float, 2> previousPeaks { 0.9f, 0.0f };

    // The counts run from one pass to 3000, so the repeated decay covers a held peak, partial
    // decay and decay all the way down.
    for (int count : { 1, 2, 7, 127, 3000 })
    {
        for (float peak : previousPeaks)
        {
            SCOPED_TRACE (::testing::Message() << count << " passes after a peak of " << peak);
            KivModulationMatrix oneByOne { performance.data(), 1 }, repeated { performance.data(), 1 };
            KivMapping other;

            // Both matrices get the same history. A note on `other` leaves a shown value on
            // lfoRate, which no slot of the fixture's mapping writes, and then the note on the
            // fixture's mapping starts.
            for (auto* m : { &oneByOne, &repeated })
            {
                m->setSampleRate (44100.0f);
                other.matrixsource[0] = 12;
                other.matrixdestination[0] = KivModulationMatrix::lfoRate;
                other.matrixintensity[0] = peak;
                m->startNote (other, 1.0f);
                m->applyModulation (0.5f, 0.0f, 0.0f, 0.0f, 0.0f);
                m->startNote (mapping, 1.0f);
                ASSERT_TRUE (m->isSteadyWithinRun());
            }

            for (int i = 0; i < count; ++i)
                oneByOne.computeModulation (0.3f, 0.0f, 0.0f, 0.0f, 0.0f);
            // The expected figures are read before `repeated` publishes, because both matrices
            // publish into the same mapping.
            oneByOne.publishDisplay();
            std::array<float, KivModulationMatrix::numDestinations> expected;
            for (int d = 0; d < KivModulationMatrix::numDestinations; ++d)
                expected[(size_t) d] = mapping.liveModulation[d].load();

            repeated.computeModulation (0.3f, 0.0f, 0.0f, 0.0f, 0.0f);
            // One real pass plus count - 1 repeats must reach the same values and the same decay
            // state as count real passes.
            repeated.repeatLastPass (count - 1);
            repeated.publishDisplay();

            for (int d = 0; d < KivModulationMatrix::numDestinations; ++d)
            {
                EXPECT_EQ (mapping.liveModulation[d].load(), expected[(size_t) d]) << "destination " << d;
                EXPECT_EQ (repeated.getValue (d), oneByOne.getValue (d)) << "destination " << d;
            }
        }
    }

    // Source 3 (the LFO) on any slot makes the matrix no longer steady within a run.
    setSlot (4, 3, KivModulationMatrix::tune, 1.0f, false);
    matrix.startNote (mapping, 1.0f);
    EXPECT_FALSE (matrix.isSteadyWithinRun()) << "the LFO moves from pass to pass";
}
