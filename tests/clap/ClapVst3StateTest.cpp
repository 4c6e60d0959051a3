#include "clap/ClapFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The CLAP module's state is the processor's own bytes, the same bytes the VST3 module carries
// (JUCE's VST3 client adds a trailer of its own after them).
using ClapVst3StateTest = ClapFixture;

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadVst3()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        const auto bundle = juce::File (KIV_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
        format.findAllTypesForFile (found, bundle.getFullPathName());

        if (found.isEmpty())
            return nullptr;

        juce::String error;
        return format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    }

    // JUCE's VST3 hosting keeps the plug-in's component state, base64 encoded, in an XML wrapper.
    std::vector<char> componentState (juce::AudioPluginInstance& vst3)
    {
        juce::MemoryBlock hostState;
        vst3.getStateInformation (hostState);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        juce::MemoryBlock component;
        if (xml != nullptr)
            if (auto* element = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());

        const auto* bytes = static_cast<const char*> (component.getData());
        return { bytes, bytes + component.getSize() };
    }
}

TEST_F (ClapVst3StateTest, TheClapStateIsTheProcessorStateTheVst3Carries)
{
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);

    std::vector<char> clapState;
    ASSERT_TRUE (instance->saveState (clapState));
    const auto vst3State = componentState (*vst3);

    ASSERT_GT (vst3State.size(), clapState.size());
    EXPECT_TRUE (std::equal (clapState.begin(), clapState.end(), vst3State.begin()));
}
