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
