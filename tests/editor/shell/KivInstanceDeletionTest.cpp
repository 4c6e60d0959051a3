// A host closing an instance deletes the editor and then the processor in one go, whatever the
// processor is doing. Here a preset is half loaded (its first pad read and its sample being
// decoded by a loading thread, the other pads still waiting for their turns of the message loop),
// a sample preview is being read and the editor is open. Both deletions must return, nothing
// posted by either may run afterwards on what was deleted, and the processor's threads and the
// files it had open must be gone.
#include "model/KivSampler.h"
#include "support/KivEditorTestRig.h"
#include "support/ProcessResources.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int numberOfPads = 8;

    juce::File homeFolder() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    // A few seconds of stereo noise: long enough that decoding it keeps a loading thread busy.
    juce::File writeSample (int index)
    {
        const auto file = homeFolder().getChildFile ("Samples").getChildFile ("hit" + juce::String (index) + ".wav");
        file.getParentDirectory().createDirectory();

        juce::AudioBuffer<float> audio (2, (int) sampleRate * 4);
        juce::Random random (index + 1);

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);

        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

        if (writer == nullptr)
            return {};

        stream.release();
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) ? file : juce::File();
    }
}

TEST (KivInstanceDeletion, DeletingWithTheEditorOpenWhileAKitLoadsAndAPreviewIsReadLeavesNothingRunning)
{
    // The first editor of the process connects to the X server for good: that is not the
    // instance's, so the baseline is taken after one.
    {
        KivEditorTestRig first;
        first.openEditor();
    }

    KivEditorTestRig::deliverPending();
    const auto processorThreadsBefore = ProcessResources::processorThreads();
    const auto filesOpenBefore = ProcessResources::now().fileDescriptors;

    {
        KivEditorTestRig rig;
        auto& core = *rig.core;
        core.prepareToPlay (sampleRate, 512);

        // A kit of eight pads, each with a sample of its own, saved as a preset; then an empty kit.
        juce::Array<juce::File> samples;

        for (int pad = 0; pad < numberOfPads; ++pad)
        {
            samples.add (writeSample (pad));
            ASSERT_TRUE (samples.getLast().existsAsFile());
            core.loadFile (samples.getLast().getFullPathName(), pad, 0, false);
        }

        const auto allLoaded = [&]
        {
            for (int pad = 0; pad < numberOfPads; ++pad)
                if (core.getSampler().getMapping (pad, 0).loadedSample.load() == nullptr)
                    return false;

            return ! core.getSampler().isLoading();
        };

        ASSERT_TRUE (KivEditorTestRig::waitUntil (allLoaded)) << "the kit's samples never loaded";

        const auto preset = homeFolder().getChildFile ("Kits").getChildFile ("eight pads.kivbeat");
        preset.getParentDirectory().createDirectory();
        ASSERT_TRUE (core.savePreset (preset.getFullPathName()).wasOk());

        core.loadInitPreset (false);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSamplePath (numberOfPads - 1, 0).isEmpty(); }));

        rig.openEditor();

        // The first pad is read at once and its sample handed to a loading thread; the others
        // wait for the message loop, which does not run again before the deletion.
        core.loadPreset (preset.getFullPathName());
        ASSERT_TRUE (core.getSamplePath (0, 0).isNotEmpty());
        ASSERT_TRUE (core.getSamplePath (numberOfPads - 1, 0).isEmpty()) << "the preset was read whole: nothing was left loading";

        core.playSamplePreview (samples[1], 0, 1.0f, 0, -1);

        // As a host closes the instance: the editor, then the processor, in the same turn.
        rig.closeEditor();
        rig.core.reset();
    }

    // Posted pad steps, sample-loaded messages and timers of what was deleted would run in here,
    // on freed objects (the editor's timers run at most every 250 ms).
    const auto quietUntil = juce::Time::getMillisecondCounter() + 600;
    KivEditorTestRig::waitUntil ([&] { return juce::Time::getMillisecondCounter() > quietUntil; });

    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ProcessResources::processorThreads() <= processorThreadsBefore; }))
        << ProcessResources::processorThreads() << " threads of the processor still run, " << processorThreadsBefore << " before";
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ProcessResources::now().fileDescriptors <= filesOpenBefore; }))
        << ProcessResources::now().fileDescriptors << " files open, " << filesOpenBefore << " before";
}
