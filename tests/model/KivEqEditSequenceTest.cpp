// A voice copying a mapping's EQ bands on the audio thread gets whole edits of the message thread,
// never half of one.
#include "model/KivMapping.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
void writeState (KivMapping& mapping, bool second)
{
    const KivEqEditSequence::Edit edit (&mapping.eqEdits);

    for (auto& band : mapping.eqBands)
    {
        band.setEnabled (true);
        band.setOn (true);
        band.setType (second ? EqSetting::highShelf : EqSetting::bell);
        band.setFrequency (second ? 8000.0f : 100.0f);
        band.setGain (second ? -12.0f : 12.0f);
        band.setQ (second ? 4.0f : 0.5f);
    }
}

// 0 for the first state, 1 for the second, -1 for a mix.
int stateOf (const EqSetting* bands, int count)
{
    int state = -2;

    for (int i = 0; i < count; ++i)
    {
        const auto& b = bands[i];
        const bool first = b.type == EqSetting::bell && b.frequency == 100.0f && b.gain == 12.0f && b.q == 0.5f;
        const bool second = b.type == EqSetting::highShelf && b.frequency == 8000.0f && b.gain == -12.0f && b.q == 4.0f;
        const int s = first ? 0 : (second ? 1 : -1);

        if (s < 0 || (state >= 0 && s != state))
            return -1;

        state = s;
    }

    return state;
}
} // namespace

TEST (KivEqEditSequenceTest, ACopyDuringAnOpenEditIsNotReportedWholeAndNestedEditsCountOnce)
{
    KivMapping mapping;
    EqSetting copy[KivMapping::numEqBands];
    const EqSetting fallback;

    EXPECT_TRUE (mapping.readEqBands (copy, KivMapping::numEqBands, fallback));

    {
        const KivEqEditSequence::Edit outer (&mapping.eqEdits);
        {
            const KivEqEditSequence::Edit inner (&mapping.eqEdits);
            mapping.eqBands.getReference (0).setGain (3.0f);
        }
        EXPECT_TRUE (mapping.eqEdits.isEditing()) << "the inner scope does not end the outer edit";
        EXPECT_FALSE (mapping.readEqBands (copy, KivMapping::numEqBands, fallback));
        EXPECT_FLOAT_EQ (copy[0].gain, 3.0f) << "the copy still holds clamped values";
    }

    EXPECT_FALSE (mapping.eqEdits.isEditing());
    EXPECT_TRUE (mapping.readEqBands (copy, KivMapping::numEqBands, fallback));

    // The kit's own writers are edits too.
    KivMapping other;
    other.eqBands.getReference (1).setGain (-7.0f);
    mapping.copyEqBands (other.eqBands.begin(), other.eqBands.size());
    EXPECT_TRUE (mapping.readEqBands (copy, KivMapping::numEqBands, fallback));
    EXPECT_FLOAT_EQ (copy[1].gain, -7.0f);
}

TEST (KivEqEditSequenceTest, CopiesReportedWholeAreNeverAMixOfTwoEdits)
{
    KivMapping mapping;
    writeState (mapping, false);
    std::atomic<bool> stop { false };
    std::atomic<int> writes { 0 };

    std::thread writer ([&]
    {
        for (bool second = true; ! stop.load(); second = ! second)
        {
            writeState (mapping, second);
            writes.fetch_add (1);
            // The writer's pace (an editor writes on mouse events); without any gap between
            // edits almost no copy would fit between two of them.
            std::this_thread::sleep_for (std::chrono::microseconds (20));
        }
    });

    EqSetting copy[KivMapping::numEqBands];
    const EqSetting fallback;
    int whole = 0, mixed = 0, seen[2] {};

    // Until both states were seen whole many times while the writer kept writing (a deadline,
    // not a duration: on a busy machine the threads may take turns slowly).
    const bool done = KivTestWait::until ([&]
    {
        for (int i = 0; i < 1000; ++i)
        {
            if (! mapping.readEqBands (copy, KivMapping::numEqBands, fallback))
                continue;

            ++whole;
            const int state = stateOf (copy, KivMapping::numEqBands);

            if (state < 0)
                ++mixed;
            else
                ++seen[state];
        }

        return seen[0] > 1000 && seen[1] > 1000 && writes.load() > 1000;
    }, [] {});

    stop = true;
    writer.join();

    EXPECT_TRUE (done) << "seen " << seen[0] << "/" << seen[1] << " after " << writes.load() << " writes";
    EXPECT_EQ (mixed, 0) << "of " << whole << " copies reported whole";
}
