#pragma once

#include <cstdint>

class KivMapping;

// A voice layer's read head over its mapping's loaded sample: one frame per call, forward or
// reversed, through the mapping's loop (ordinary or ping-pong, with an optional crossfade at the
// loop edge) and with the pad's sample jitter.
//
// Audio thread only (or the editor's thread for an offline voice). The mapping's sample and its
// settings are read without a lock through the model's atomic fields; a replaced or dropped sample
// (the mapping's sampleChanged flag) ends the read at once. Nothing here allocates.
class KivVoiceSampleReader
{
public:
    // Where a note plays, in frames of the sample, as the layer start computed it.
    struct Region
    {
        int position = 0;
        int endPosition = 0;
        int loopStart = 0;
        int loopEnd = 0;
        bool reverse = false;
        bool pingPong = false;
        bool isRegionPreview = false;
    };

    // The seed drives the jitter; 0 would stick, so it is replaced.
    explicit KivVoiceSampleReader (int32_t seed) noexcept;

    void start (KivMapping& mappingToRead, const Region& region) noexcept;

    // Reads the frame at the read position and moves on. Returns true, with silence, when the
    // sample has ended (past the end or the sample's length without a loop, or no sample).
    // jitter is the pad's "jitter" value 0..1: up to +-5 jitter^2 frames of random offset,
    // drawn independently per channel.
    bool read (float& left, float& right, float jitter) noexcept;

    int getPosition() const noexcept { return position; }

private:
    bool isMovingUp() const noexcept;
    void turnAtLoopEdges() noexcept;

    KivMapping* mapping = nullptr;
    bool reverse = false;
    int endPosition = 0;
    int position = 0;
    int loopStart = 0;
    int loopEnd = 0;
    // -1 when reversed, else +1: the sign of the jump back by one loop length.
    float step = 1.0f;
    // +1 at each start; ping-pong loops turn it at their edges.
    float direction = 1.0f;
    bool pingPong = false;
    int32_t jitterSeed;
    bool isRegionPreview = false;
};
