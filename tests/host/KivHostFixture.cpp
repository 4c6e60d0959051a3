#include "host/KivHostFixture.h"

void KivHostFixture::SetUp()
{
    formats.addFormat (new juce::VST3PluginFormat());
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

std::unique_ptr<juce::AudioPluginInstance> KivHostFixture::createInstance()
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, vst3Module().getFullPathName());

    if (found.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << vst3Module().getFullPathName();
        return nullptr;
    }

    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], defaultSampleRate, defaultBlockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "the module did not load: " << error;

    return instance;
}

void KivHostFixture::prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
}
