/*
 * Wraps a sample request in a reference-counted object so it can be held in a juce::var, and reads
 * the path back out of such a value.
 */
#include "model/samples/KivSamplePath.h"

KivSamplePath::KivSamplePath (const juce::String& samplePath)
    : path (samplePath)
{
}

KivSamplePath::KivSamplePath (const juce::String& samplePath, bool shouldReadMetaData, bool shouldNotify, bool shouldPurgeUnused)
    : path (samplePath),
      purgeUnused (shouldPurgeUnused),
      readMetaData (shouldReadMetaData),
      notify (shouldNotify)
{
}

juce::String KivSamplePath::pathIn (const juce::var& propertyValue)
{
    // Any other var, a plain string included, yields an empty path.
    if (const auto* request = dynamic_cast<const KivSamplePath*> (propertyValue.getObject()))
        return request->path;

    return {};
}
