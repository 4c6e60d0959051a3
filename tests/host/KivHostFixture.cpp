#include "host/KivHostFixture.h"

void KivHostFixture::SetUp()
{
    plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
}

void KivHostFixture::TearDown()
{
    if (plugin != nullptr)
        plugin->releaseResources();

    plugin.reset();
}

juce::File KivHostFixture::vst3Module()
{
    // The build gives the folder of the module's binary, Contents/x86_64-linux inside the bundle.
    return juce::File (KIV_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

juce::File KivHostFixture::vst2Module()
{
    return juce::File (KIV_VST2_MODULE_FILE);
}

std::unique_ptr<juce::AudioPluginInstance> KivHostFixture::createInstance()
{
    juce::VST3PluginFormat vst3;
    return instantiate (vst3, vst3Module());
}

std::unique_ptr<juce::AudioPluginInstance> KivHostFixture::createVst2Instance()
{
    juce::VSTPluginFormat vst2;
    return instantiate (vst2, vst2Module());
}

std::unique_ptr<juce::AudioPluginInstance> KivHostFixture::instantiate (juce::AudioPluginFormat& format,
                                                                         const juce::File& module)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, module.getFullPathName());

    if (found.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << module.getFullPathName();
        return nullptr;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], defaultSampleRate, defaultBlockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "the module did not load: " << error;

    return instance;
}

void KivHostFixture::prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
}
