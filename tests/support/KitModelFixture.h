#pragma once

// The model a kit document is written from and read into: both parameter trees, 64 pads behind
// the sampler interface, and helpers that reach parameters by stem. Building the trees takes
// most of a second, so tests that only read share one kit.

#include "model/params/AudioProcessorDummy.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/FakeKivSampler.h"

struct KitModel
{
    AudioProcessorDummy host;
    Params params { host };
    FakeKivSampler sampler;

    juce::RangedAudioParameter& padParameter (const juce::String& stem, int pad)
    {
        return *params.getParameter (makePadParameterId (stem, pad));
    }

    juce::RangedAudioParameter& mappingParameter (const juce::String& stem, int pad, int mapping)
    {
        return *params.getParameter (makeMappingParameterId (stem, pad, mapping));
    }

    void setPadValue (const juce::String& stem, int pad, float realValue)
    {
        auto& parameter = padParameter (stem, pad);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (realValue));
    }

    void setMappingValue (const juce::String& stem, int pad, int mapping, float realValue)
    {
        auto& parameter = mappingParameter (stem, pad, mapping);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (realValue));
    }

    float padValue (const juce::String& stem, int pad)
    {
        auto& parameter = padParameter (stem, pad);
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    float mappingValue (const juce::String& stem, int pad, int mapping)
    {
        auto& parameter = mappingParameter (stem, pad, mapping);
        return parameter.convertFrom0to1 (parameter.getValue());
    }
};

// A folder of its own for files a test makes; removed with the fixture.
struct ScratchFolder
{
    ScratchFolder()
    {
        root.createDirectory();
    }

    ~ScratchFolder()
    {
        root.deleteRecursively();
    }

    juce::File file (const juce::String& relativePath, const juce::String& content = "x") const
    {
        auto result = root.getChildFile (relativePath);
        result.getParentDirectory().createDirectory();
        result.replaceWithText (content);
        return result;
    }

    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("kivbeat-kitdoc-" + juce::Uuid().toString());
};
