#pragma once

#include "model/samples/LoadedSample.h"

#include <cstdint>

class KivInputRecorder;

/*  The recorder's take laid out as a sample ("recording.wav" at the take's rate), so that a
    mapping of the editor's record page can point at it (KivMapping::setLoadedSample) and the
    ordinary sample views can draw, trim and save it.

    Message thread only. The audio thread records into the recorder's own take storage and never
    sees this copy, so it may grow here while the take grows; each update copies only the frames
    recorded since the last one, and copies the whole take again after the take was restarted,
    emptied or normalised. The object, and so a mapping's pointer to it, lives as long as its
    recorder. */
class KivTakeSample
{
public:
    /** Brings the copy up to the take as it stands now and returns it. */
    LoadedSample& update (const KivInputRecorder& recorder);

    static inline const juce::String takeName { "recording.wav" };

private:
    void copyFrames (const KivInputRecorder& recorder, int first, int last);

    LoadedSample sample;
    int copiedFrames = 0;
    std::uint32_t copiedEdit = 0;
    bool copiedAny = false;
};
