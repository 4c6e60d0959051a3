#include "clap/ClapFixture.h"
#include "support/KivBuiltPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The CLAP module's state is the processor's own bytes, the same bytes the VST3 module carries
// (JUCE's VST3 client adds a trailer of its own after them).
using ClapVst3StateTest = ClapFixture;

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadVst3()
    {
        juce::VST3PluginFormat format;

        // Scanned once, as a host keeps its plug-in list: a scan builds a whole processor only to
        // read its buses. Tests run on the message thread only.
        static const auto description = [&]() -> std::unique_ptr<juce::PluginDescription>
        {
            juce::OwnedArray<juce::PluginDescription> found;
            const auto bundle = juce::File (KivBuiltPaths::vst3BinaryDir()).getParentDirectory().getParentDirectory();
            format.findAllTypesForFile (found, bundle.getFullPathName());
            return found.isEmpty() ? nullptr : std::make_unique<juce::PluginDescription> (*found[0]);
        }();

        if (description == nullptr)
            return nullptr;

        juce::String error;
        return format.createInstanceFromDescription (*description, 48000.0, 512, error);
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

    void setComponentState (juce::AudioPluginInstance& vst3, const std::vector<char>& bytes)
    {
        juce::XmlElement hostState ("VST3PluginState");
        hostState.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (hostState, block);
        vst3.setStateInformation (block.getData(), (int) block.getSize());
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

TEST_F (ClapVst3StateTest, AClapStateLoadsInTheVst3AndComesBackTheSame)
{
    const auto volume = instance->parameterInfo (0);
    ClapTestInputEvents in;
    in.paramValue (0, volume.id, volume.min_value);
    instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS)->flush (&instance->get(), in.list(), nullptr);

    std::vector<char> clapState;
    ASSERT_TRUE (instance->saveState (clapState));

    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);
    ASSERT_NEAR (vst3->getParameters()[0]->getValue(), 0.75f, 1.0e-6f);
    setComponentState (*vst3, clapState);

    EXPECT_NEAR (vst3->getParameters()[0]->getValue(), 0.0f, 1.0e-6f);
    const auto vst3State = componentState (*vst3);
    ASSERT_GT (vst3State.size(), clapState.size());
    EXPECT_TRUE (std::equal (clapState.begin(), clapState.end(), vst3State.begin()));
}
