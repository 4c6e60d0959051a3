#pragma once

#include "model/KivKitShape.h"

// A kit for SFZ import tests: both parameter trees and a real sampler (its length query decides
// which samples an instrument may use), without an engine, so sample paths stay in the host
// state and the live mappings where the importer puts them. Building the trees takes about a
// second, so a suite builds one kit and resets it between tests the way the init preset does.

#include "model/KivSampler.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/KivSamplePath.h"
#include "support/KivAudioFixtures.h"
#include "support/RecordingKivProcessor.h"

struct SfzKit
{
    AudioProcessorDummy host;
    Params params { host };
    RecordingKivProcessor processor;
    KivSampler sampler { processor, KivAudioFixtures::testKey() };

    // Every parameter at its default; every pad with one mapping, its first note and no samples.
    void reset()
    {
        for (auto* parameter : params.createdParameters)
            if (parameter->getValue() != parameter->getDefaultValue())
                parameter->setValueNotifyingHost (parameter->getDefaultValue());

        for (int p = 0; p < KivKitShape::numPads; ++p)
        {
            auto& pad = sampler.getPad (p);
            pad.numMappings = 1;
            pad.midikey = 36 + p;
            pad.lockenabled = 0.0f;

            for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
            {
                sampler.getMapping (p, m).path.clear();

                if (storedPath (p, m).isNotEmpty())
                    params.setSamplePath (p, m, {}, false, true, false, false);
            }
        }
    }

    float mappingValue (const juce::String& stem, int pad, int mapping)
    {
        return params.getParameter (makeMappingParameterId (stem, pad, mapping))->getValue();
    }

    float padValue (const juce::String& stem, int pad)
    {
        return params.getParameter (makePadParameterId (stem, pad))->getValue();
    }

    juce::String storedPath (int pad, int mapping)
    {
        const auto property = params.kitState.getProperty (makeMappingParameterId ("path", pad, mapping));
        const auto* request = dynamic_cast<KivSamplePath*> (property.getObject());
        return request != nullptr ? request->path : juce::String();
    }

    juce::String livePath (int pad, int mapping)
    {
        return sampler.getMapping (pad, mapping).path;
    }
};
