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

    /** The sample path stored in the kit for the mapping, exactly as stored (it may be relative
        or come from another platform); empty when none. Handing it back to loadFile restores the
        mapping's sample. */
    virtual juce::String getSamplePath (int pad, int mapping) = 0;

    virtual void stopSamplePreview() = 0;
    virtual bool isSamplePreviewPlaying() = 0;

    virtual void loadFile (const juce::String& path, int pad, int mapping, bool readMetaData) = 0;

    /** Judges a file the user offers as a sample before anything changes: false when it cannot be
        one (nothing there, not a regular file, empty, too large, a header no decoder reads), and
        the user has then been told which file and why. */
    virtual bool acceptSampleFile (const juce::String& /*path*/) { return true; }
    /** Plays the file through the output bus of the pad; endSample 0 or less plays to the end. */
    virtual void playSamplePreview (const juce::File& file, int pad, float volume,
                                    int startSample, int endSample) = 0;

    /** Called by the sample browser when its load-on-select mode remembers the target's sample
        and when it restores it; the processor needs neither. */
    virtual void targetSampleRemembered (int pad, int mapping) = 0;
    virtual void targetSampleRestored (int pad, int mapping) = 0;
};
