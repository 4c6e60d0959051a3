#pragma once

#include <cstddef>
#include <cstdint>

/*  Fuzz entry point of the plug-in state reader: the bytes are handed to the state restore as a
    host would hand them over, on one kit that lives from the first input to the end of the run
    (both parameter trees, the sampler with its loading threads, the engine, the preset loader),
    so that every input also meets whatever the inputs before it left behind. Each input runs
    the message loop afterwards, so that posted notifications do not pile up. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** Destroys the kit the entry point reads into. A program that shuts its JUCE message manager
    down before it exits (the test runner) calls it first; the fuzzer never needs to. */
void releaseStateBlockFuzzKit();
