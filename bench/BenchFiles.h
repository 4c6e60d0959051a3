#pragma once

// What the benchmark programs share for their files: a temporary home so a run never reads or
// writes the user's own settings, and the sample files they write their kits from. Each program
// keeps its own sounds (their lengths, rates and shapes are part of its figures and
// fingerprints); only the writing is here.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <memory>

namespace BenchFiles
{
    // HOME and the settings and music folders point into a new temporary folder, returned; the
    // caller deletes it.
    inline juce::File makeTemporaryHome (const char* name)
    {
        const auto home = juce::File::createTempFile (name);
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_MUSIC_DIR", home.getChildFile ("Music").getFullPathName().toRawUTF8(), 1);
        return home;
    }

    // The audio as a 24-bit WAV at the given rate, replacing any file of that name.
    inline juce::File writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
    }
}
