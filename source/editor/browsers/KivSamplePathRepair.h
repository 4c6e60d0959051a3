#pragma once

#include <juce_core/juce_core.h>

class KivSampler;
class Params;

/*  One repair of the missing-samples panel: every mapping whose path is the missing one is asked
    for the file found in its place, as one undo step.

    Paths are matched byte for byte (see KivStringHash): JUCE's equality decodes names that are
    not UTF-8 leniently, so a Latin-1 "caf\xe9 0.wav" that is missing would also take the pad
    playing the present "caf\xf9 0.wav" to the other file.

    Message thread. The paths are read under the sampler's lock: the loading jobs started by the
    repairs before this one (a folder search repairs several in a row) write them on their
    workers. The new paths are asked for after it is released: the request reaches the engine and
    the processor, which are never called with that lock held. */
struct KivSamplePathRepair
{
    static void repoint (KivSampler& sampler, Params& params, const juce::String& missingPath, const juce::String& foundPath);
};
