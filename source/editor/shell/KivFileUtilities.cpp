#include "editor/shell/KivFileUtilities.h"

#include "model/KivFileNameText.h"
#include "model/KivSystemFolders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/stat.h>

juce::File getUniqueTempFile (const juce::File& file)
{
    if (file == juce::File() || ! file.exists())
        return file;

    const auto folder = file.getParentDirectory();
    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();

    for (int counter = 0; counter < 1000; ++counter)
    {
        const auto candidate = folder.getChildFile (stem + "_" + juce::String (counter).paddedLeft ('0', 3) + extension);

        if (! candidate.exists())
            return candidate;
    }

    return {};
}

juce::File getDefaultFolder (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
    {
        const juce::File file (path);

        if (file.exists())
            return file;
    }

    // A machine without a music folder starts in the home folder: a dialog opened in a folder
    // that does not exist lists nothing, and a save proposed there fails. With neither usable (a
    // home whose name is not UTF-8), the root folder.
    const auto folder = KivSystemFolders::musicOrHome();
    return folder != juce::File() ? folder : juce::File ("/");
}

namespace
{
    constexpr int blockSize = 2048;
    constexpr int bitsPerSample = 24;

    bool writeBlocks (juce::AudioFormatWriter& writer, const float* left, const float* right, int start, int end)
    {
        juce::AudioBuffer<float> block (2, blockSize);

        for (int position = start; position < end; position += blockSize)
        {
            const auto count = juce::jmin (blockSize, end - position);
            block.copyFrom (0, 0, left + position, count);
            block.copyFrom (1, 0, right + position, count);

            if (! writer.writeFromAudioSampleBuffer (block, 0, count))
                return false;
        }

        return writer.flush();
    }

    // The writer finishes the header when it is destroyed and cannot report a failure there (a
    // full disk): reading the file back is the proof that it is whole.
    bool readsBackWhole (const juce::File& file, int frames)
    {
        auto input = file.createInputStream();

        if (input == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (input.release(), true));
        return reader != nullptr && reader->numChannels == 2 && reader->lengthInSamples == frames
               && (int) reader->bitsPerSample == bitsPerSample;
    }
}

juce::Result writeWavFile (const juce::File& file, int start, int end, const float* left, const float* right, float sampleRate)
{
    if (start < 0 || start >= end || left == nullptr || right == nullptr || file == juce::File())
        return juce::Result::fail ("there is no audio to write");

    // By this text the file would be written under another name.
    if (const auto why = KivFileNameText::whyRefused (file.getFullPathName()); why.isNotEmpty())
        return juce::Result::fail (why);

    // Only a regular file is overwritten (and deleted on failure), never a device, FIFO or link.
    struct stat info;

    if (lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode))
        return juce::Result::fail ("something other than a file is in the way");

    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (stream->failedToOpen())
        return stream->getStatus();

    auto* out = stream.get();
    auto result = stream->setPosition (0) ? stream->truncate() : juce::Result::fail ("the file could not be rewound");
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (result.wasOk())
    {
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), (double) sampleRate, 2, bitsPerSample, {}, 0));
    }

    if (writer != nullptr)
    {
        stream.release(); // the writer owns the stream now

        // The stream keeps the operating system's reason (a full disk) until the writer goes.
        if (! writeBlocks (*writer, left, right, start, end))
            result = out->getStatus().failed() ? out->getStatus() : juce::Result::fail ("the audio could not be written");

        writer.reset();

        if (result.wasOk() && ! readsBackWhole (file, end - start))
            result = juce::Result::fail ("the file did not read back whole (the disk may be full)");
    }
    else
    {
        stream.reset();

        if (result.wasOk())
            result = juce::Result::fail ("the WAV writer could not be made");
    }

    if (result.failed())
        file.deleteFile();

    return result;
}
