#pragma once

#include <juce_core/juce_core.h>

/*  What the sample browser may ask of the processor: user settings, the favourite
    folders, sample paths, the sample preview and loading a file into a mapping.
    All operations run on the message thread. */
class IKivSampleBrowser
{
public:
    virtual ~IKivSampleBrowser() = default;

    virtual void setProperty (const juce::String& key, const juce::String& value) = 0;
    virtual juce::String getProperty (const juce::String& key) = 0;

    virtual void saveKitFavourites (const juce::StringArray& entries) = 0;
    virtual juce::StringArray loadKitFavourites() = 0;
    virtual void saveSampleFavourites (const juce::StringArray& entries) = 0;
    virtual juce::StringArray loadSampleFavourites() = 0;

    virtual juce::File getSamplePath (int pad, int mapping) = 0;

    virtual void stopSamplePreview() = 0;
    virtual bool isSamplePreviewPlaying() = 0;

    virtual void loadFile (const juce::String& path, int pad, int mapping, bool readMetaData) = 0;
    virtual void playSamplePreview (const juce::String& path, int pad, float volume,
                                    int startSample, int endSample) = 0;
};
