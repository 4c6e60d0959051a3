#pragma once

// Pads of velocity layers for the tests of pad loads, and what such a pad is after a load, an undo
// or a redo: its document as a pad file holds it, and its notes as the processor renders them.
// Each layer is a steady level of its own, so that a note's samples tell which layer played.
// Message thread; sample files are decoded by the sampler's workers and waited for.
#include "model/KivKitShape.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/KivAudioFixtures.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <vector>

namespace KivLayeredPads
{
    struct Layer
    {
        float level;
        int lowestVelocity, highestVelocity;
    };

    constexpr double rate = 48000.0;
    constexpr int block = 256;

    /** True when every mapping of the pad that asks for a file plays it, and no load is left. */
    inline bool samplesPlay (KivCore& core, int pad)
    {
        const auto& model = core.getSampler().getPad (pad);

        for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
        {
            const auto path = core.getSamplePath (pad, mapping);

            if (path.isEmpty())
                continue;

            const auto& target = model.mappings[mapping];
            const auto* sample = target.loadedSample.load();

            if (sample == nullptr || sample->path != path || target.length.load() != sample->getLength())
                return false;
        }

        return ! core.getSampler().hasLoadingJobs();
    }

    inline bool samplesSettle (KivCore& core, int pad)
    {
        return KivTestWait::until ([&] { return samplesPlay (core, pad); });
    }

    /** A pad of these layers, built on a spare pad of the kit (one no test looks at) and written
        into the folder as "<name>.kivbeatpad", with its samples beside it. */
    inline juce::File writePadFile (KivCore& core, const juce::File& folder, int spare,
                                    const juce::String& name, const std::vector<Layer>& layers)
    {
        auto& params = core.getParams();
        auto& pad = core.getSampler().getPad (spare);
        int mapping = 0;

        for (const auto& layer : layers)
        {
            const auto sample = folder.getChildFile (name + juce::String (mapping) + ".wav");
            juce::WavAudioFormat wav;
            EXPECT_TRUE (KivAudioFixtures::writeAudio (sample, wav, KivAudioFixtures::makeBuffer (1, 2000, [&] (int, int) { return layer.level; }),
                                                       rate, 24));
            params.setSamplePath (spare, mapping, sample.getFullPathName(), false, true, false, false);

            for (const auto& [stem, velocity] : { std::pair { "velocitystart", layer.lowestVelocity }, std::pair { "velocityend", layer.highestVelocity } })
                if (auto* parameter = params.getParameter (makeMappingParameterId (stem, spare, mapping)))
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) velocity));

            ++mapping;
        }

        pad.numMappings = mapping;
        pad.name = name;
        core.commitPad (pad);
        EXPECT_TRUE (samplesSettle (core, spare));

        const auto file = folder.getChildFile (name + ".kivbeatpad");
        const auto element = core.createPadXml (spare, file.getFullPathName());
        EXPECT_TRUE (element != nullptr && element->writeTo (file));
        return file;
    }

    /** The pad as a pad file would hold it. */
    inline juce::String documentOf (KivCore& core, int pad)
    {
        const auto element = core.createPadXml (pad, {});
        return element != nullptr ? element->toString() : juce::String();
    }

    /** The pad's notes at a soft and at a hard velocity, each rendered past its sample's end
        (the processor prepared at `rate` and `block`). */
    inline std::vector<float> notesOf (KivCore& core, int pad)
    {
        std::vector<float> rendered;
        const int channels = juce::jmax (2, core.getTotalNumOutputChannels());

        for (const auto velocity : { 0.3f, 1.0f })
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, core.getSampler().getPad (pad).midikey.load(), velocity), 0);

            for (int i = 0; i < 12; ++i)
            {
                juce::AudioBuffer<float> buffer (channels, block);
                buffer.clear();
                core.processBlock (buffer, midi);
                midi.clear();
                rendered.insert (rendered.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
            }

            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            juce::AudioBuffer<float> buffer (channels, block);
            core.processBlock (buffer, off);
        }

        return rendered;
    }

    /** The largest difference of two renders; 1 when their lengths differ. */
    inline float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        if (a.size() != b.size())
            return 1.0f;

        float largest = 0.0f;

        for (size_t i = 0; i < a.size(); ++i)
            largest = juce::jmax (largest, std::abs (a[i] - b[i]));

        return largest;
    }
}
