/*
 * These tests cover KivMidiMap, which binds MIDI controller numbers to parameter identifiers and
 * can learn a binding from the most recently changed parameter while learnEnabled is set. A lookup
 * returns a pointer to the stored text, or null when the controller is unbound, so comparing two
 * pointers shows whether controllers share one entry. The tests check the initial state, learning
 * rules, range checks, clear, keeping identifiers that are not in the kit list, and unbinding. A
 * threaded test has the audio side learn and read while another thread records changes, clears and
 * binds.
 */
#include "engine/params/KivMidiMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    // These are the kit identifiers given to each map; their order matters only where the clear
    // test cycles controllers through them.
    const juce::StringArray kitIds { "volume", "midilearn", "volumepad05", "tunemap0302", "robinvoicegroupparam07" };

    // This turns the pointer result into text, so an unbound controller compares equal to the
    // empty string.
    juce::String bound (const KivMidiMap& map, int controller)
    {
        const auto* id = map.getControllerParameterId (controller);
        return id != nullptr ? *id : juce::String();
    }

    TEST (KivMidiMap, StartsUnboundWithBothSwitchesOff)
    {
        KivMidiMap map (kitIds);

        for (int cc = 0; cc < KivMidiMap::numControllers; ++cc)
            EXPECT_EQ (map.getControllerParameterId (cc), nullptr);

        EXPECT_EQ (map.getLastChangedParameterId(), nullptr);
        EXPECT_FALSE (map.learnEnabled.load());
        EXPECT_FALSE (map.mappingLocked.load());
    }

    TEST (KivMidiMap, LearningBindsTheLastChangedParameterOnlyWhileOn)
    {
        KivMidiMap map (kitIds);
        map.setLastChangedParameterId ("volumepad05");

        // The last changed identifier is set, but learnEnabled is still false, so controller 7
        // must stay unbound.
        map.learnController (7);
        EXPECT_EQ (bound (map, 7), "") << "learning is off";

        map.learnEnabled = true;
        map.learnController (7);
        EXPECT_EQ (bound (map, 7), "volumepad05");

        // A later learn binds only the new controller, and the binding on 7 is kept.
        map.setLastChangedParameterId ("tunemap0302");
        map.learnController (8);
        EXPECT_EQ (bound (map, 7), "volumepad05");
        EXPECT_EQ (bound (map, 8), "tunemap0302");
    }

    TEST (KivMidiMap, LearningWithNothingChangedYetBindsNothing)
    {
        KivMidiMap map (kitIds);
        map.learnEnabled = true;
        // Controller 3 is bound by hand first, so the test can show that learning without a
        // recorded change leaves an existing binding alone instead of clearing it.
        map.setControllerParameterId (3, "volume");

        map.learnController (3);
        EXPECT_EQ (bound (map, 3), "volume");

        map.setLastChangedParameterId ({});
        map.learnController (3);
        EXPECT_EQ (bound (map, 3), "volume") << "an empty last identifier never binds";
    }

    TEST (KivMidiMap, ControllerNumbersOutsideTheTableAreIgnored)
    {
        KivMidiMap map (kitIds);
        map.learnEnabled = true;
        map.setLastChangedParameterId ("volume");

        // -1 lies below the table, and 128 and 1000 are expected to lie past its end; neither
        // learning nor direct binding may store anything for them.
        for (int cc : { -1, 128, 1000 })
        {
            map.learnController (cc);
            map.setControllerParameterId (cc, "volume");
            EXPECT_EQ (map.getControllerParameterId (cc), nullptr);
        }
    }

    TEST (KivMidiMap, ClearUnbindsEveryController)
    {
        KivMidiMap map (kitIds);

        // Every controller gets a binding by cycling through the five kit identifiers, e.g.
        // controller 7 gets kitIds[7 % 5] = "volumepad05".
        for (int cc = 0; cc < KivMidiMap::numControllers; ++cc)
            map.setControllerParameterId (cc, kitIds[cc % kitIds.size()]);

        map.clear();

        for (int cc = 0; cc < KivMidiMap::numControllers; ++cc)
            EXPECT_EQ (map.getControllerParameterId (cc), nullptr) << cc;
    }

    TEST (KivMidiMap, EveryCopyOfAnIdentifierGetsTheSameEntry)
    {
        KivMidiMap map (kitIds);
        map.setControllerParameterId (1, kitIds[2]);
        // The same text is built at run time, so equal pointers show that the map stores one entry
        // per distinct text, not one per call.
        map.setControllerParameterId (2, juce::String ("volume") + "pad05");

        ASSERT_NE (map.getControllerParameterId (1), nullptr);
        EXPECT_EQ (map.getControllerParameterId (1), map.getControllerParameterId (2));
    }

    TEST (KivMidiMap, KeepsAnIdentifierThatNamesNoParameter)
    {
        KivMidiMap map (kitIds);
        // The text is not in the kit list, but it is still stored, and both controllers share its
        // entry.
        map.setControllerParameterId (5, "fromanewerversion");
        map.setControllerParameterId (6, "fromanewerversion");

        EXPECT_EQ (bound (map, 5), "fromanewerversion");
        EXPECT_EQ (map.getControllerParameterId (5), map.getControllerParameterId (6));

        // Binding an empty identifier unbinds the controller.
        map.setControllerParameterId (5, {});
        EXPECT_EQ (map.getControllerParameterId (5), nullptr);
    }

    // The audio thread learns and reads while another thread records changes and clears the
    // map. Every identifier read must be one of the texts written, never a released one.
    TEST (KivMidiMap, LearningWhileAnotherThreadRecordsAndClearsNeverReadsAFreedText)
    {
        juce::StringArray ids;

        // This gives 64 identifiers, "volumepad00" to "volumepad63", so a valid read can be
        // recognised by its prefix.
        for (int i = 0; i < 64; ++i)
            ids.add ("volumepad" + juce::String (i).paddedLeft ('0', 2));

        KivMidiMap map (ids);
        map.learnEnabled = true;

        std::atomic<bool> stop { false };
        std::atomic<int> badReads { 0 };

        std::thread writer ([&]
        {
            for (int round = 0; round < 20000; ++round)
            {
                // A fresh copy each time: the map must not keep a pointer to the caller's text.
                map.setLastChangedParameterId (juce::String (ids[round % ids.size()].toRawUTF8()));

                // Clears every 97 rounds and bindings every 89 rounds fall at shifting points
                // relative to the learning loop. The bound texts "notaparameter0" to
                // "notaparameter4" are the second accepted prefix.
                if (round % 97 == 0)
                    map.clear();
                if (round % 89 == 0)
                    map.setControllerParameterId (round % 128, "notaparameter" + juce::String (round % 5));
            }

            stop = true;
        });

        // Counting reads lets the final check prove that the prefix test actually ran at least
        // once.
        long reads = 0;

        // One more pass after the writer is done, so there is something to read however the
        // two threads were scheduled.
        for (bool writerDone = false; ! writerDone;)
        {
            // The flag is read before the pass, so one full pass always runs after the writer has
            // set it.
            writerDone = stop.load();

            for (int cc = 0; cc < KivMidiMap::numControllers; ++cc)
            {
                map.learnController (cc);

                if (const auto* id = map.getControllerParameterId (cc))
                {
                    ++reads;
                    // Any text that starts with neither written prefix counts as a bad read.
                    if (! (id->startsWith ("volumepad") || id->startsWith ("notaparameter")))
                        ++badReads;
                }
            }
        }

        // The join comes before the checks, so the writer is finished with the map by then.
        writer.join();
        EXPECT_EQ (badReads.load(), 0);
        EXPECT_GT (reads, 0);
    }
}
