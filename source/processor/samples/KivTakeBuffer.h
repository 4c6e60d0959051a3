#pragma once

#include <array>
#include <atomic>

/*  Stereo sample storage for a recorded take that only ever grows: room comes in fixed chunks
    that, once handed out, stay where they are until the buffer is destroyed. One thread (the
    audio thread) grows it and appends; another (the editor's) reads the frames below a length
    that the writer publishes, and never sees memory move or go away underneath it.

    Samples are relaxed atomics, so a reader that races the writer on the same frame (a take
    restarted while the editor still shows the old one) reads one value or the other, never a
    torn one. On common hardware they cost the same as plain floats. */
class KivTakeBuffer
{
public:
    static constexpr int chunkFrames = 1 << 15;
    static constexpr int maxChunks = 1024;
    // About 20 seconds at 1.6 MHz: more than any host rate a take is recorded at.
    static constexpr int maxFrames = chunkFrames * maxChunks;

    KivTakeBuffer() = default;
    ~KivTakeBuffer();

    /** Writer's thread. Makes room for at least the given number of frames (up to maxFrames);
        allocates only the chunks still missing. */
    void reserve (int frames);

    /** Frames that can be written: a whole number of chunks. */
    int getCapacity() const noexcept;

    /** Writer's thread; frame must be below the capacity. */
    void write (int frame, float left, float right) noexcept;

    /** Any thread, for frames the writer has published as written (so below the capacity). */
    float read (int channel, int frame) const noexcept;

    /** Any thread: multiplies the given frames by the factor. */
    void scale (int numFrames, float factor) noexcept;

    KivTakeBuffer (const KivTakeBuffer&) = delete;
    KivTakeBuffer& operator= (const KivTakeBuffer&) = delete;

private:
    struct Chunk
    {
        std::atomic<float> samples[2][chunkFrames];
    };

    std::atomic<float>& sampleAt (int channel, int frame) const noexcept;

    std::array<std::atomic<Chunk*>, maxChunks> chunks {};
    std::atomic<int> numChunks { 0 };
};
