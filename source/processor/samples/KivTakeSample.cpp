/*
 * Keeps a copy of the recorder's take as a sample and a running peak. Each update copies only the
 * frames after those already copied. It starts over from frame 0 when the take's edit count
 * changes or its length shrinks.
 */
#include "processor/samples/KivTakeSample.h"

#include "processor/samples/KivInputRecorder.h"

#include <algorithm>
#include <cmath>

LoadedSample& KivTakeSample::update (const KivInputRecorder& recorder)
{
    // The edit count is read before the length: an edit that lands in between makes the next
    // update copy everything again.
    const auto edit = recorder.getTakeEditCount();
    const int length = recorder.getTakeLength();

    // Example: 1000 frames copied, same edit, take now 1500: only frames 1000 to 1499 are read and
    // the peak carries on. A take now 800 long forces a full copy.
    if (! copiedAny || edit != copiedEdit || length < copiedFrames)
    {
        copiedFrames = 0;
        // The peak is a running maximum over the copied frames, so a full copy must start it again
        // from 0.
        sample.peak = 0.0f;
    }

    copiedAny = true;
    copiedEdit = edit;

    sample.left.resize (length);
    sample.right.resize (length);
    copyFrames (recorder, copiedFrames, length);
    copiedFrames = length;

    sample.sampleRate = recorder.getTakeSampleRate();
    sample.path = takeName;
    return sample;
}

void KivTakeSample::copyFrames (const KivInputRecorder& recorder, int first, int last)
{
    if (last <= first)
        return;

    auto* left = sample.left.getRawDataPointer() + first;
    auto* right = sample.right.getRawDataPointer() + first;
    recorder.readTake (first, last - first, left, right);

    float peak = sample.peak;

    for (int i = 0; i < last - first; ++i)
        peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });

    sample.peak = peak;
}
