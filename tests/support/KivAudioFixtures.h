#pragma once

// Sample files made by the tests themselves: audio written through JUCE's writers, hand-built 8-bit
// WAV files of any byte length, and scrambled copies under a key of the tests' own.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_cryptography/juce_cryptography.h>

#include <cmath>
#include <functional>

namespace KivAudioFixtures
{
// A key of the tests' own, unrelated to the product's default key.
inline juce::MemoryBlock testKey()
{
    juce::MemoryBlock key (72);
    for (int i = 0; i < 72; ++i)
        key[i] = (char) (i * 37 + 11);
    return key;
}

// numFrames frames of a signal given per channel and frame.
inline juce::AudioBuffer<float> makeBuffer (int numChannels, int numFrames,
                                            const std::function<float (int, int)>& valueAt)
{
    juce::AudioBuffer<float> buffer (numChannels, numFrames);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numFrames; ++i)
            buffer.setSample (c, i, valueAt (c, i));
    return buffer;
}

// A sine per channel (different frequencies) under a slow swell, peaking at about 0.8.
inline juce::AudioBuffer<float> makeTones (int numChannels, int numFrames, double sampleRate)
{
    return makeBuffer (numChannels, numFrames, [sampleRate, numFrames] (int c, int i)
    {
        const double t = i / sampleRate;
        const double swell = 0.5 + 0.3 * std::sin (juce::MathConstants<double>::pi * i / numFrames);
        return (float) (swell * std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * c) * t));
    });
}

// Drum-like material: a decaying noisy burst every quarter second over a quiet tone.
inline juce::AudioBuffer<float> makeBeats (int numFrames, double sampleRate)
{
    juce::Random random (1234);
    const int beat = (int) (sampleRate / 4);
    return makeBuffer (2, numFrames, [&] (int, int i)
    {
        const double decay = std::exp (-(double) (i % beat) / (0.03 * sampleRate));
        const double tone = 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * i / sampleRate);
        return (float) (0.6 * decay * (random.nextFloat() * 2.0f - 1.0f) + tone);
    });
}

inline bool writeAudio (const juce::File& file, juce::AudioFormat& format,
                        const juce::AudioBuffer<float>& buffer, double sampleRate, int bits,
                        int qualityIndex = 0)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(),
                                bits, {}, qualityIndex));
    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

inline void appendLittleEndian (juce::MemoryOutputStream& out, juce::uint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.writeByte ((char) ((value >> (8 * i)) & 0xff));
}

// An 8-bit mono WAV file image of exactly 44 + data.size() bytes (no pad byte after odd data),
// so that any total length can be made. A claimed data size other than the real one makes a
// damaged header.
inline juce::MemoryBlock makeWav8 (const juce::MemoryBlock& data, int sampleRate = 8000,
                                   juce::int64 claimedDataBytes = -1)
{
    const auto dataBytes = (juce::uint32) (claimedDataBytes < 0 ? (juce::int64) data.getSize()
                                                                : claimedDataBytes);
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    appendLittleEndian (out, 36 + dataBytes, 4);
    out.write ("WAVEfmt ", 8);
    appendLittleEndian (out, 16, 4);
    appendLittleEndian (out, 1, 2);                         // PCM
    appendLittleEndian (out, 1, 2);                         // mono
    appendLittleEndian (out, (juce::uint32) sampleRate, 4);
    appendLittleEndian (out, (juce::uint32) sampleRate, 4); // bytes per second
    appendLittleEndian (out, 1, 2);                         // bytes per frame
    appendLittleEndian (out, 8, 2);                         // bits
    out.write ("data", 4);
    appendLittleEndian (out, dataBytes, 4);
    out.write (data.getData(), data.getSize());
    return out.getMemoryBlock();
}

// Enciphers whole 8-byte blocks as two little-endian 32-bit words each; a trailing partial block
// stays as it is.
inline juce::MemoryBlock scramble (juce::MemoryBlock data, const juce::MemoryBlock& key)
{
    const juce::BlowFish cipher (key.getData(), (int) key.getSize());
    auto* bytes = static_cast<juce::uint8*> (data.getData());

    for (size_t block = 0; block + 8 <= data.getSize(); block += 8)
    {
        auto left = juce::ByteOrder::littleEndianInt (bytes + block);
        auto right = juce::ByteOrder::littleEndianInt (bytes + block + 4);
        cipher.encrypt (left, right);

        for (int i = 0; i < 4; ++i)
        {
            bytes[block + (size_t) i] = (juce::uint8) (left >> (8 * i));
            bytes[block + 4 + (size_t) i] = (juce::uint8) (right >> (8 * i));
        }
    }

    return data;
}

inline juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
}
