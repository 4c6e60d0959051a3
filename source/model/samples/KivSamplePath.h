#pragma once

#include <juce_core/juce_core.h>

// A sample request as it travels through the kit state: the value of a mapping's "path"
// property, which the engine turns into a load of that mapping's sample.
class KivSamplePath : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<KivSamplePath>;

    explicit KivSamplePath (const juce::String& samplePath = {});
    KivSamplePath (const juce::String& samplePath, bool shouldReadMetaData, bool shouldNotify, bool shouldPurgeUnused);

    /** The path of the request a "path" property holds; empty for any other value. */
    static juce::String pathIn (const juce::var& propertyValue);

    juce::String path;
    bool purgeUnused = true;
    bool readMetaData = false;
    bool notify = true;
};
