#include "model/samples/KivWavAudioFormat.h"

#include "model/samples/KivSampleStreamGuard.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
constexpr int maxBlowfishKeyBytes = 72;

void storeLittleEndian (juce::uint32 value, char* bytes) noexcept
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = (char) ((value >> (8 * i)) & 0xff);
}
}

KivWavAudioFormat::KivWavAudioFormat (const juce::MemoryBlock& keyToUse, juce::int64 maxBytes)
    : juce::AudioFormat ("encryptedwav", "kivwav"),
      key (keyToUse),
      maxFileBytes (maxBytes)
{
}

KivWavAudioFormat::~KivWavAudioFormat() = default;

juce::Array<int> KivWavAudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000,
             88200, 96000, 176400, 192000, 352800, 384000 };
}

juce::Array<int> KivWavAudioFormat::getPossibleBitDepths() { return { 8, 16, 24, 32 }; }
bool KivWavAudioFormat::canDoStereo() { return true; }
bool KivWavAudioFormat::canDoMono() { return true; }
bool KivWavAudioFormat::isCompressed() { return false; }
juce::StringArray KivWavAudioFormat::getQualityOptions() { return {}; }

juce::AudioFormatReader* KivWavAudioFormat::createReaderFor (juce::InputStream* source,
                                                             bool deleteStreamIfOpeningFails)
{
    if (source == nullptr)
        return nullptr;

    std::unique_ptr<juce::InputStream> ownedSource (deleteStreamIfOpeningFails ? source : nullptr);
    const bool keyUsable = ! key.isEmpty() && (int) key.getSize() <= maxBlowfishKeyBytes;

    juce::MemoryBlock data;

    if (! keyUsable || ! readWholeStream (*source, data) || data.isEmpty())
        return nullptr;

    decipher (data, key);

    // The deciphered bytes are a WAV file from outside like any other: the guard checks its
    // chunks before JUCE's reader sees them.
    auto guarded = KivSampleStreamGuard::guard (std::make_unique<juce::MemoryInputStream> (std::move (data)));

    if (guarded.kind != KivSampleStreamGuard::Kind::wav || guarded.stream == nullptr)
        return nullptr;

    if (auto* reader = wavFormat.createReaderFor (guarded.stream.get(), false))
    {
        guarded.stream.release();

        // The reader reads from its own deciphered copy. A caller that kept the source stops owning
        // it once a reader is returned (as JUCE's format list does), so it is deleted here.
        if (ownedSource == nullptr)
            delete source;

        return reader;
    }

    return nullptr;
}

juce::AudioFormatWriter* KivWavAudioFormat::createWriterFor (juce::OutputStream*, double,
                                                             unsigned int, int,
                                                             const juce::StringPairArray&, int)
{
    return nullptr;
}

void KivWavAudioFormat::decipher (juce::MemoryBlock& data, const juce::MemoryBlock& key)
{
    jassert (! key.isEmpty() && (int) key.getSize() <= maxBlowfishKeyBytes);
    const juce::BlowFish cipher (key.getData(), (int) key.getSize());
    auto* bytes = static_cast<char*> (data.getData());
    const auto wholeBlocks = data.getSize() / 8;

    for (size_t block = 0; block < wholeBlocks; ++block)
    {
        auto* first = bytes + block * 8;
        auto* second = first + 4;
        auto left = juce::ByteOrder::littleEndianInt (first);
        auto right = juce::ByteOrder::littleEndianInt (second);

        cipher.decrypt (left, right);

        storeLittleEndian (left, first);
        storeLittleEndian (right, second);
    }
}

bool KivWavAudioFormat::readWholeStream (juce::InputStream& source, juce::MemoryBlock& data) const
{
    const auto total = source.getTotalLength();

    if (total >= 0 && total - source.getPosition() > maxFileBytes)
        return false;

    // A stream of unknown length is read one byte past the limit to tell whether it is too long.
    const auto read = source.readIntoMemoryBlock (data, (ssize_t) (maxFileBytes + 1));
    return (juce::int64) read <= maxFileBytes;
}
