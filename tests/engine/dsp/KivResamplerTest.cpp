#include "engine/dsp/KivResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
    struct Frame
    {
        float left, right;
    };

    // Pulls output frames until the inputs run out, each input with the same step, and collects
    // them; input x comes in as the frame (x, -x).
    std::vector<Frame> run (KivResampler& resampler, const std::vector<float>& input, float step, bool hold = false)
    {
        std::vector<Frame> output;
        size_t next = 0;

        auto source = [&] (float& left, float& right, float& inputStep)
        {
            if (next == input.size())
                return false;

            left = input[next];
            right = -input[next];
            inputStep = step;
            ++next;
            return true;
        };

        Frame f {};
        while (hold ? resampler.hold (f.left, f.right, source) : resampler.interpolate (f.left, f.right, source))
            output.push_back (f);

        return output;
    }

    std::vector<float> sequence (int count, const std::function<float (int)>& value)
    {
        std::vector<float> v;
        for (int i = 0; i < count; ++i)
            v.push_back (value (i));
        return v;
    }
}

TEST (KivResampler, UnitStepDelaysByTwoFrames)
{
    KivResampler resampler;
    const auto input = sequence (32, [] (int i) { return (float) ((i * 7919) % 13) - 6.0f; });
    const auto output = run (resampler, input, 1.0f);

    ASSERT_EQ (output.size(), input.size());

    for (size_t i = 0; i < output.size(); ++i)
    {
        const float expected = i < KivResampler::lagFrames ? 0.0f : input[i - KivResampler::lagFrames];
        EXPECT_FLOAT_EQ (output[i].left, expected) << i;
        EXPECT_FLOAT_EQ (output[i].right, -expected) << i;
    }
}

// A fourth-order polynomial passes through five-point Lagrange interpolation unchanged, so each
// output must lie on the polynomial at its own time: output j stands for input time j x step - 2.
TEST (KivResampler, InterpolatesPolynomialsExactlyAtTheirTimes)
{
    auto poly = [] (double t) { return 0.001 * t * t * t * t - 0.05 * t * t * t + 0.5 * t * t - 3.0 * t + 2.0; };

    for (float step : { 0.37f, 0.5f, 0.9f, 1.0f, 1.6f, 2.5f })
    {
        KivResampler resampler;
        const auto input = sequence (40, [&] (int i) { return (float) poly (i); });
        const auto output = run (resampler, input, step);

        int checked = 0;
        for (size_t j = 0; j < output.size(); ++j)
        {
            const double time = (double) j * step - KivResampler::lagFrames;
            if (time < 2.0) // the first nodes still hold the zeros before the input
                continue;

            EXPECT_NEAR (output[j].left, poly (time), 2e-3 * (1.0 + std::abs (poly (time)))) << "step " << step << " output " << j;
            ++checked;
        }

        EXPECT_GT (checked, 10) << step;
    }
}

TEST (KivResampler, MakesOneOutputPerStepOfInput)
{
    for (float step : { 0.0101f, 0.25f, 1.0f, 3.0f })
    {
        KivResampler resampler;
        const int inputs = 303;
        const auto output = run (resampler, std::vector<float> ((size_t) inputs, 1.0f), step);
        EXPECT_NEAR ((double) output.size(), inputs / (double) step, 1.0) << step;
    }
}

// Steps below the minimum (a very low sample rate, rate reduction at a very high host rate) would
// make one input produce ever more frames; they are played at the minimum step.
TEST (KivResampler, StepsBelowTheMinimumPlayAtTheMinimum)
{
    for (float step : { 0.01f, 0.001f, 0.0f, -1.0f, std::nanf ("") })
    {
        for (bool hold : { false, true })
        {
            KivResampler resampler, atMinimum;
            const auto output = run (resampler, { 1.0f, 2.0f, 3.0f }, step, hold);
            const auto reference = run (atMinimum, { 1.0f, 2.0f, 3.0f }, KivResampler::minimumStep, hold);

            ASSERT_EQ (output.size(), reference.size()) << step << " hold " << hold;
            for (size_t i = 0; i < output.size(); ++i)
                EXPECT_FLOAT_EQ (output[i].left, reference[i].left);
        }
    }
}

TEST (KivResampler, OneInputAtTheMinimumStepMakesAHundredFrames)
{
    KivResampler resampler;
    EXPECT_EQ (run (resampler, { 1.0f }, KivResampler::minimumStep).size(), 100u);
}

TEST (KivResampler, HugeStepsAreBoundedSoTheOwnerStopsReading)
{
    KivResampler resampler;
    const auto output = run (resampler, std::vector<float> (2049, 1.0f), std::numeric_limits<float>::infinity());

    // One output, then one more every maximumStep inputs.
    EXPECT_EQ (output.size(), 3u);
}

TEST (KivResampler, HoldRepeatsOrDropsWithoutLag)
{
    const auto input = sequence (8, [] (int i) { return (float) i + 1.0f; });

    struct Case
    {
        float step;
        std::vector<float> expected;
    };

    for (const auto& c : { Case { 1.0f, { 1, 2, 3, 4, 5, 6, 7, 8 } },
                           Case { 0.5f, { 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8 } },
                           Case { 2.0f, { 1, 3, 5, 7 } },
                           Case { 1.5f, { 1, 2, 4, 5, 7, 8 } } })
    {
        KivResampler resampler;
        const auto output = run (resampler, input, c.step, true);

        ASSERT_EQ (output.size(), c.expected.size()) << c.step;
        for (size_t i = 0; i < output.size(); ++i)
            EXPECT_EQ (output[i].left, c.expected[i]) << c.step << " at " << i;
    }
}

TEST (KivResampler, ResetForgetsHistoryAndPhase)
{
    KivResampler resampler;
    run (resampler, { 5.0f, 6.0f, 7.0f }, 0.3f);
    resampler.reset();

    const auto output = run (resampler, { 1.0f, 0.0f, 0.0f }, 1.0f);
    ASSERT_EQ (output.size(), 3u);
    EXPECT_EQ (output[0].left, 0.0f);
    EXPECT_EQ (output[1].left, 0.0f);
    EXPECT_EQ (output[2].left, 1.0f);
}

// A source that has run dry leaves the resampler as it was: asked again, it goes on from the same
// place, so an ended stream that resumes (a loop switched on) plays on without a jump.
TEST (KivResampler, ADrySourceLeavesEverythingAsItWas)
{
    const auto input = sequence (12, [] (int i) { return (float) (i * i % 7); });
    KivResampler reference, resampler;
    const auto expected = run (reference, input, 0.4f);

    std::vector<Frame> output;
    size_t next = 0;
    bool dry = false;

    auto source = [&] (float& left, float& right, float& step)
    {
        if (dry || next == input.size())
            return false;

        left = input[next];
        right = -input[next];
        step = 0.4f;
        ++next;
        return true;
    };

    while (output.size() < expected.size())
    {
        // Each output is first asked for with the source dry; it fails only when it needs input.
        Frame f {};
        dry = true;
        if (! resampler.interpolate (f.left, f.right, source))
        {
            dry = false;
            ASSERT_TRUE (resampler.interpolate (f.left, f.right, source));
        }
        output.push_back (f);
    }

    for (size_t i = 0; i < output.size(); ++i)
        EXPECT_EQ (output[i].left, expected[i].left) << i;
}

namespace
{
    // Bits, so that -0 and +0 (and NaNs) count as different.
    uint32_t bitsOf (float x)
    {
        uint32_t b;
        std::memcpy (&b, &x, sizeof (b));
        return b;
    }

    struct LaneCase
    {
        const char* name;
        std::vector<float> steps;   // used in turn, one per input frame
        int inputs;                 // input frames before the source runs dry
    };

    const LaneCase laneCases[] = {
        { "unit step", { 1.0f }, 300 },
        { "pitched up", { 1.7313f }, 300 },
        { "pitched down", { 0.3719f }, 200 },
        { "the minimum step", { 0.0101f }, 20 },
        { "steps that change per input", { 0.37f, 2.9f, 1.0f, 0.0101f, 5.5f }, 300 },
        { "a NaN step", { std::numeric_limits<float>::quiet_NaN(), 1.3f }, 60 },
        { "huge steps", { 4000.0f, 0.8f }, 20000 },
    };

    // Input x: a wideband signal with zeros of both signs, different per channel.
    void inputFrame (int x, float& left, float& right)
    {
        left = x % 17 == 0 ? -0.0f : std::sin ((float) x * 0.731f) * (float) (1 + x % 5);
        right = x % 13 == 0 ? 0.0f : std::cos ((float) x * 1.913f) - 0.25f;
    }

    // Feeds the case's inputs; each resampler under test has one.
    struct CaseSource
    {
        const LaneCase& c;
        int next = 0;

        bool operator() (float& left, float& right, float& step)
        {
            if (next == c.inputs)
                return false;

            inputFrame (next, left, right);
            step = c.steps[(size_t) next % c.steps.size()];
            ++next;
            return true;
        }
    };
}

// The interpolation takes both channels in the lanes of one vector, and a run keeps the history in
// registers; output by output both must give exactly what the scalar arithmetic gives, up to the
// end of the input, whatever the length of the runs asked for.
TEST (KivResampler, VectorLanesAndRunsGiveTheScalarReferenceBitForBit)
{
    for (const auto& c : laneCases)
    {
        SCOPED_TRACE (c.name);
        KivResampler reference;
        CaseSource referenceSource { c };
        std::vector<Frame> expected;
        Frame f {};

        while (reference.interpolateReference (f.left, f.right, referenceSource))
            expected.push_back (f);

        ASSERT_GT (expected.size(), 10u);

        KivResampler single;
        CaseSource singleSource { c };
        std::vector<Frame> singles;

        while (single.interpolate (f.left, f.right, singleSource))
            singles.push_back (f);

        // Runs of changing lengths, some cut short by the output, mixed with single outputs.
        KivResampler runs;
        CaseSource runSource { c };
        std::vector<Frame> inRuns;
        bool ended = false;

        for (int r = 0; ! ended; ++r)
        {
            if (r % 3 == 2)
            {
                ended = ! runs.interpolate (f.left, f.right, runSource);
                if (! ended)
                    inRuns.push_back (f);
                continue;
            }

            const int length = 1 + (r * 37) % 128;
            const int stopAfter = r % 4 == 1 ? length / 2 : length;
            int made = 0;
            auto collect = [&] (float left, float right)
            {
                inRuns.push_back ({ left, right });
                return ++made < stopAfter;
            };

            runs.interpolateRun (length, runSource, collect, ended);
        }

        for (const auto* actual : { &singles, &inRuns })
        {
            ASSERT_EQ (actual->size(), expected.size());

            for (size_t i = 0; i < expected.size(); ++i)
            {
                ASSERT_EQ (bitsOf ((*actual)[i].left), bitsOf (expected[i].left)) << "output " << i;
                ASSERT_EQ (bitsOf ((*actual)[i].right), bitsOf (expected[i].right)) << "output " << i;
            }
        }
    }
}

namespace
{
    // An input for the unit-step runs: from `unitFrom` on every input comes with a step of 1 (the
    // ones before with 0.43, so the run starts from whatever phase they leave); `special` puts a
    // value (a zero of either sign, an infinity, a NaN) on chosen input frames of one channel.
    struct UnitStepCase
    {
        const char* name;
        int unitFrom;
        std::vector<std::pair<int, float>> special;
        bool rightChannel = false;
    };

    struct UnitStepSource
    {
        const UnitStepCase& c;
        int next = 0;
        static constexpr int inputs = 400;

        bool operator() (float& left, float& right, float& step)
        {
            if (next == inputs)
                return false;

            inputFrame (next, left, right);

            for (const auto& [frame, value] : c.special)
                if (frame == next)
                    (c.rightChannel ? right : left) = value;

            step = next >= c.unitFrom ? 1.0f : 0.5f;
            ++next;
            return true;
        }
    };
}

// At a step of exactly one frame every output falls on an input frame, and passRun hands that
// frame on without interpolating: the outputs must still be those of the interpolation bit for
// bit, also where a zero's sign or a value that is not finite decides the sum.
TEST (KivResampler, UnitStepRunsPassFramesOnAsTheInterpolationGivesThem)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    const UnitStepCase cases[] = {
        { "zeros of both signs", 0, { { 5, -0.0f }, { 6, 0.0f }, { 7, -0.0f }, { 8, -0.0f }, { 9, -0.0f } } },
        { "a negative zero among negative zeros", 0, { { 20, -0.0f }, { 21, -0.0f }, { 22, -0.0f }, { 23, -0.0f }, { 24, -0.0f } } },
        { "an infinity spreads a NaN over its neighbours", 0, { { 30, inf }, { 60, -inf } } },
        { "a NaN", 0, { { 40, nan } }, true },
        { "the very first and last frames", 0, { { 0, -0.0f }, { 399, inf } } },
        { "unit steps after pitched ones", 60, { { 70, -0.0f }, { 90, nan } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KivResampler reference;
        UnitStepSource referenceSource { c };
        std::vector<Frame> expected;
        Frame f {};

        while (reference.interpolateReference (f.left, f.right, referenceSource))
            expected.push_back (f);

        KivResampler resampler;
        UnitStepSource source { c };
        std::vector<Frame> output;
        bool ended = false;
        int passRuns = 0;

        for (int r = 0; ! ended; ++r)
        {
            // A run may pass frames on only once every input it can take has a step of 1.
            if (source.next < c.unitFrom || ! resampler.passesThrough (1.0f))
            {
                ended = ! resampler.interpolate (f.left, f.right, source);
                if (! ended)
                    output.push_back (f);
                continue;
            }

            const int length = 1 + (r * 29) % 97;
            const int stopAfter = r % 3 == 1 ? (length + 1) / 2 : length;
            int made = 0;
            auto collect = [&] (float left, float right)
            {
                output.push_back ({ left, right });
                return ++made < stopAfter;
            };

            resampler.passRun (length, source, collect, ended);
            ++passRuns;

            // Interpolated outputs between the runs take over the state the run left.
            if (r % 5 == 4 && ! ended)
            {
                ended = ! resampler.interpolate (f.left, f.right, source);
                if (! ended)
                    output.push_back (f);
            }
        }

        EXPECT_GT (passRuns, 3);
        ASSERT_EQ (output.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            ASSERT_EQ (bitsOf (output[i].left), bitsOf (expected[i].left)) << "output " << i;
            ASSERT_EQ (bitsOf (output[i].right), bitsOf (expected[i].right)) << "output " << i;
        }
    }
}

TEST (KivResampler, OnlyAPhaseOnAnInputFrameAndAUnitStepPassFramesOn)
{
    KivResampler fresh;
    EXPECT_TRUE (fresh.passesThrough (1.0f));
    EXPECT_FALSE (fresh.passesThrough (1.0001f));
    EXPECT_FALSE (fresh.passesThrough (0.9999f));

    // After a pitched output the phase lies between two input frames.
    KivResampler pitched;
    float left, right;
    auto source = [] (float& l, float& r, float& step) { l = r = 1.0f; step = 0.43f; return true; };
    ASSERT_TRUE (pitched.interpolate (left, right, source));
    EXPECT_FALSE (pitched.passesThrough (1.0f));
}
