#pragma once

// The sample reader as the fuzzer drives it: the first byte picks the file's format (by the
// extension the file gets), the rest is the file. A scrambled file is enciphered here first, so
// that the fuzzer's bytes are what the deciphered WAV reader sees. Every decoded value must be
// finite and within the reader's ceiling, and the length within what the file can hold.
//
// Header only, so that the libFuzzer program and the unit tests' corpus replay share it.

#include "FuzzScratch.h"

#include "model/samples/KivSampleReader.h"
#include "model/KivScrambleKey.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace SampleFileFuzzing
{
    inline const char* const extensions[] { "wav", "aif", "flac", "ogg", "mp3", "kivwav" };

    // Frames the fuzzer lets one file decode to: its inputs are a few KB, and a compressed format
    // may still claim far more than it holds.
    constexpr juce::int64 framesAllowed = 1 << 22;

    inline juce::MemoryBlock encipher (const uint8_t* data, size_t size, const juce::MemoryBlock& key)
    {
        juce::MemoryBlock block (data, size);
        const juce::BlowFish cipher (key.getData(), (int) key.getSize());
        auto* bytes = static_cast<char*> (block.getData());

        for (size_t offset = 0; offset + 8 <= size; offset += 8)
        {
            auto left = juce::ByteOrder::littleEndianInt (bytes + offset);
            auto right = juce::ByteOrder::littleEndianInt (bytes + offset + 4);
            cipher.encrypt (left, right);

            for (int i = 0; i < 4; ++i)
            {
                bytes[offset + (size_t) i] = (char) (left >> (8 * i));
                bytes[offset + 4 + (size_t) i] = (char) (right >> (8 * i));
            }
        }

        return block;
    }

    inline int readInput (const uint8_t* data, size_t size)
    {
        if (size < 1)
            return 0;

        static const auto key = KivScrambleKey::parseHex (KivScrambleKey::defaultHex);
        static const KivSampleReader reader { key };

        const auto format = data[0] % std::size (extensions);
        const auto name = juce::String ("sample.") + extensions[format];
        const auto file = format == 5 ? [&] { const auto block = encipher (data + 1, size - 1, key);
                                              return FuzzScratch::write (name, block.getData(), block.getSize()); }()
                                      : FuzzScratch::write (name, data + 1, size - 1);

        const auto result = reader.readSample (file.getFullPathName(), {}, {}, framesAllowed);

        if (result.status != KivSampleReader::Status::loaded)
            return 0;

        const auto& sample = *result.sample;

        if (sample.left.size() != sample.right.size() || sample.left.size() > framesAllowed)
            std::abort();

        for (const auto* channel : { &sample.left, &sample.right })
            for (const auto value : *channel)
                if (! std::isfinite (value) || std::abs (value) > KivSampleReader::maxSampleMagnitude)
                    std::abort();

        return 0;
    }
}
