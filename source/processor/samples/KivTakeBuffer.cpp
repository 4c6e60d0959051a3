/*
 * Keeps a take's two channels in fixed chunks that reserve allocates on demand and only the
 * destructor frees. sampleAt maps a frame to its chunk and offset, and write, read and scale all
 * go through it.
 */
#include "processor/samples/KivTakeBuffer.h"

#include <algorithm>

KivTakeBuffer::~KivTakeBuffer()
{
    for (auto& chunk : chunks)
        delete chunk.load();
}

void KivTakeBuffer::reserve (int frames)
{
    // This is a ceiling division clamped to 0..maxChunks: 40000 frames gives (40000 + 32767) /
    // 32768 = 2 chunks.
    const int wanted = std::min (maxChunks, (std::max (0, frames) + chunkFrames - 1) / chunkFrames);

    // The chunk is in its slot before the count says so; readers only look at frames the
    // writer has published, which come later still.
    for (int i = numChunks.load (std::memory_order_relaxed); i < wanted; ++i)
    {
        chunks[(size_t) i].store (new Chunk(), std::memory_order_release);
        numChunks.store (i + 1, std::memory_order_release);
    }
}

int KivTakeBuffer::getCapacity() const noexcept
{
    return numChunks.load (std::memory_order_acquire) * chunkFrames;
}

std::atomic<float>& KivTakeBuffer::sampleAt (int channel, int frame) const noexcept
{
    auto* chunk = chunks[(size_t) (frame / chunkFrames)].load (std::memory_order_acquire);
    // Frame 40000 is chunk 1, offset 7232; the frame must lie below getCapacity, where that
    // chunk's slot is filled.
    return chunk->samples[channel][frame % chunkFrames];
}

void KivTakeBuffer::write (int frame, float left, float right) noexcept
{
    sampleAt (0, frame).store (left, std::memory_order_relaxed);
    sampleAt (1, frame).store (right, std::memory_order_relaxed);
}

float KivTakeBuffer::read (int channel, int frame) const noexcept
{
    return sampleAt (channel, frame).load (std::memory_order_relaxed);
}

void KivTakeBuffer::scale (int numFrames, float factor) noexcept
{
    // Scaling starts at frame 0 and covers the first numFrames of each channel.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numFrames; ++i)
        {
            auto& sample = sampleAt (channel, i);
            sample.store (sample.load (std::memory_order_relaxed) * factor, std::memory_order_relaxed);
        }
}
