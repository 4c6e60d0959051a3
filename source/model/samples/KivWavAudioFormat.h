#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reads scrambled sample files (extension "kivwav"): WAV files whose whole byte stream has been
    enciphered with Blowfish in ECB mode, 8 bytes at a time, under a key that the caller supplies.

    The file is deciphered in memory and handed to JUCE's WAV reader; the returned reader reads from
    that memory. Read-only: no writer is offered. A file larger than the size limit is refused,
    since it is held in memory twice while it is opened.
*/
class KivWavAudioFormat final : public juce::AudioFormat
{
public:
    /** Largest scrambled file accepted by default, in bytes. */
    static constexpr juce::int64 defaultMaxFileBytes = (juce::int64) 512 * 1024 * 1024;

    /** A key of 1 to 72 bytes; with any other key (an empty one too) no file decodes. */
    explicit KivWavAudioFormat (const juce::MemoryBlock& key,
                                juce::int64 maxFileBytes = defaultMaxFileBytes);
    ~KivWavAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;
    juce::StringArray getQualityOptions() override;

    /** Reads the rest of the source, deciphers it and opens it as WAV. On success the source has
        been deleted (the reader reads from its own memory copy); on failure it is deleted when
        deleteStreamIfOpeningFails is set, as JUCE's format list expects.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* source,
                                              bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
    using juce::AudioFormat::createWriterFor;

    /** Deciphers whole 8-byte blocks in place under a key of 1 to 72 bytes, each block as two
        little-endian 32-bit words; a trailing partial block stays as it is and nothing is removed.
    */
    static void decipher (juce::MemoryBlock& data, const juce::MemoryBlock& key);

private:
    bool readWholeStream (juce::InputStream& source, juce::MemoryBlock& data) const;

    juce::MemoryBlock key;
    juce::int64 maxFileBytes;
    juce::WavAudioFormat wavFormat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivWavAudioFormat)
};
