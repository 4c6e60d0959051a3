#pragma once

#include <functional>

/** Asked between chunks of a long decode or stretch; true stops the work (the processor or the
    container that waits for it is going away).
*/
using KivShouldExit = std::function<bool()>;

/** True once the work should stop; an empty function never asks. */
inline bool isExitAsked (const KivShouldExit& shouldExit)
{
    return shouldExit && shouldExit();
}

/** The offline processing a sample is made with. Together with the file's path it identifies a
    decoded sample for reuse: two requests share a sample only when both are unstretched, or both
    are stretched with equal settings.
*/
struct KivSampleProcessing
{
    bool stretched = false;         // the mapping's stretch switch
    float stretchFactor = 1.0f;     // output length / input length
    int stretchMode = 0;            // 0 SOFT and 1 CRISP (Rubber Band), 2 and above granular
    int grainSize = 400;            // granular grain in frames at 44.1 kHz
    float offlinePitch = 0.0f;      // semitones; Rubber Band modes only
    bool preserveFormant = false;   // Rubber Band modes only
};
