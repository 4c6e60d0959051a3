/*
 * Stands in for the processor behind the browser panels. Settings, favourites and sample paths are
 * kept in memory, and every load, preview, stop and sample remember or restore is recorded so
 * tests can assert on it. A load also changes the stored path for its pad and mapping, so later
 * path lookups see the last load.
 */
#pragma once

// A processor for the browser panels alone: settings and favourites in memory, every load and
// preview request recorded, and a stored sample path per (pad, mapping) that loads change.
#include "support/NullKivProcessor.h"

#include <map>
#include <vector>

struct FakeSampleBrowser : NullKivProcessor
{
    struct Load
    {
        juce::String path;
        int pad, mapping;
        bool readMetaData;
        // All four fields are compared, so a test can compare the whole loads vector with an
        // expected list.
        bool operator== (const Load& o) const { return path == o.path && pad == o.pad && mapping == o.mapping && readMetaData == o.readMetaData; }
    };

    void setProperty (const juce::String& key, const juce::String& value) override { settings[key] = value; }
    // The count check returns an empty string for a missing key without inserting it.
    juce::String getProperty (const juce::String& key) override { return settings.count (key) ? settings[key] : juce::String(); }
    void saveKitFavourites (const juce::StringArray& e) override { kitFavourites = e; }
    juce::StringArray loadKitFavourites() override { return kitFavourites; }
    void saveSampleFavourites (const juce::StringArray& e) override { sampleFavourites = e; }
    juce::StringArray loadSampleFavourites() override { return sampleFavourites; }
    // operator[] inserts an empty path for an unset pair, and that empty string is returned.
    juce::String getSamplePath (int pad, int mapping) override { return paths[{ pad, mapping }]; }
    // A stop is counted and clears the playing flag even when nothing was playing.
    void stopSamplePreview() override { playing = false; ++stops; }
    bool isSamplePreviewPlaying() override { return playing; }

    void loadFile (const juce::String& path, int pad, int mapping, bool readMetaData) override
    {
        loads.push_back ({ path, pad, mapping, readMetaData });
        paths[{ pad, mapping }] = path;
    }

    // The last two arguments are ignored; playedPad and playedVolume hold only the latest call.
    void playSamplePreview (const juce::File& file, int pad, float volume, int, int) override
    {
        played.push_back (file.getFullPathName());
        playedPad = pad;
        playedVolume = volume;
        playing = true;
    }

    void targetSampleRemembered (int, int) override { ++remembered; }
    void targetSampleRestored (int, int) override { ++restored; }

    std::map<juce::String, juce::String> settings;
    juce::StringArray kitFavourites, sampleFavourites;
    std::map<std::pair<int, int>, juce::String> paths;
    std::vector<Load> loads;
    std::vector<juce::String> played;
    // -1 marks that no preview has been played yet.
    int playedPad = -1;
    float playedVolume = -1.0f;
    bool playing = false;
    int stops = 0, remembered = 0, restored = 0;
};
