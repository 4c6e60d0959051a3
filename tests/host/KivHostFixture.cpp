#include "host/KivHostFixture.h"
#include "support/KivBuiltPaths.h"

#include <map>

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
    return juce::File (KivBuiltPaths::vst3BinaryDir()).getParentDirectory().getParentDirectory();
}

juce::File KivHostFixture::vst2Module()
{
    return juce::File (KivBuiltPaths::vst2ModuleFile());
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

const juce::PluginDescription* KivHostFixture::describe (juce::AudioPluginFormat& format, const juce::File& module)
{
    // A host scans a module once and keeps what it found in its plug-in list; it does not scan
    // again for every instance it makes. Scanning a VST3 builds a whole processor (47 000
    // parameters) only to read its buses, seconds under the sanitizer: one scan a process, as a
    // host does. The message thread only (every test runs there), so no lock.
    static std::map<juce::String, juce::PluginDescription> scanned;
    const auto key = format.getName() + ":" + module.getFullPathName();

    if (const auto known = scanned.find (key); known != scanned.end())
        return &known->second;

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, module.getFullPathName());

    if (found.isEmpty())
        return nullptr;

    return &scanned.emplace (key, *found[0]).first->second;
}

std::unique_ptr<juce::AudioPluginInstance> KivHostFixture::instantiate (juce::AudioPluginFormat& format,
                                                                         const juce::File& module)
{
    const auto* description = describe (format, module);

    if (description == nullptr)
    {
        ADD_FAILURE() << "no plug-in found in " << module.getFullPathName();
        return nullptr;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, defaultSampleRate, defaultBlockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "the module did not load: " << error;

    return instance;
}

void KivHostFixture::prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
}
