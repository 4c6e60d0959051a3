#include "model/samples/KivLoadRefusals.h"

#include <gtest/gtest.h>

namespace
{
    KivNamedSamples named (std::initializer_list<std::pair<const char*, bool>> entries)
    {
        KivNamedSamples samples;

        for (const auto& [text, opened] : entries)
            opened ? samples.addOpened (text) : samples.addUnreadable (text);

        return samples;
    }

    juce::String toldOf (const char* path, const char* why)
    {
        return "Failed to read file: " + juce::String (path) + " (" + why + ").";
    }
}

// What the kit loads of a run name is told in the order they named it, whatever its kind, each
// file once; a file that opened only when its load found no audio in it.
TEST (KivLoadRefusals, TellsWhatTheRunsKitLoadsNamedInTheirOrderEachFileOnce)
{
    KivLoadRefusals refusals;
    refusals.begin();   // a load's bracket
    refusals.begin();   // a loading job

    refusals.named (named ({ { "/kit/a.wav", true }, { "Failed to read file: /kit/empty.wav (the file is empty).", false },
                             { "/kit/b.wav", true }, { "/kit/plays.wav", true }, { "/kit/a.wav", true } }));
    refusals.failedToDecode ("/kit/b.wav", "it holds no audio");
    refusals.failedToDecode ("/kit/a.wav", "no decoder can read it: m4a files cannot be decoded on this system");
    refusals.failedToDecode ("/elsewhere/undo.wav", "it holds no audio");   // named by no kit load
    refusals.refused ("/kit/long.wav");
    refusals.refused ("/kit/long.wav");

    EXPECT_TRUE (refusals.end().unreadable.isEmpty()) << "the job ends while the bracket is open";

    // A later load of the same run names some again, and a file of its own.
    refusals.named (named ({ { "/kit/b.wav", true }, { "Failed to read file: /kit/empty.wav (the file is empty).", false },
                             { "Failed to read file: /kit/fifo (it is not a regular file but a FIFO, a device or a socket).", false } }));

    const auto told = refusals.end();
    EXPECT_EQ (told.unreadable, juce::StringArray (toldOf ("/kit/a.wav", "no decoder can read it: m4a files cannot be decoded on this system"),
                                                    juce::String ("Failed to read file: /kit/empty.wav (the file is empty)."),
                                                    toldOf ("/kit/b.wav", "it holds no audio"),
                                                    juce::String ("Failed to read file: /kit/fifo (it is not a regular file but a FIFO, a device or a socket).")));
    EXPECT_EQ (told.forMemory, juce::StringArray ("/kit/long.wav"));

    // The next run starts with nothing.
    refusals.begin();
    refusals.named (named ({ { "/kit/a.wav", true } }));
    const auto next = refusals.end();
    EXPECT_TRUE (next.unreadable.isEmpty()) << "the decode failures went with the run they were found in";
    EXPECT_TRUE (next.forMemory.isEmpty());
}
