/*
 * Turns a mapping's sample state into the name a pad shows when it has none of its own, and holds
 * the fixed General MIDI drum names that pads take in order.
 */
#include "processor/KivPadDisplayName.h"

#include "model/KivMapping.h"
#include "model/samples/LoadedSample.h"

juce::String getPadDisplayName (const LoadedSample* sample, bool missing)
{
    // The checks run in order: a missing sample wins even when a sample object is still loaded,
    // then a read error, then the file name.
    if (missing)
        return "Missing Sample";

    if (sample == nullptr)
        return {};

    if (sample->errorText.isNotEmpty())
        return sample->errorText;

    return juce::File (sample->path).getFileNameWithoutExtension();
}

juce::String getPadDisplayName (const KivMapping& mapping)
{
    // The atomic pointer and flag are each loaded once; the two loads are separate, so they need
    // not match each other.
    return getPadDisplayName (mapping.loadedSample.load(), mapping.missing.load());
}

const juce::StringArray& getGeneralMidiDrumNames()
{
    // A function-local static is built once, on the first call, and C++ makes that start-up safe
    // across threads; the returned reference then stays valid for the program's life.
    static const juce::StringArray names {
        "Bass Drum 1", "Side Stick", "Snare Drum 1", "Hand Clap", "Snare Drum 2", "Low Tom 2",
        "Closed Hi-hat", "Low Tom 1", "Pedal Hi-hat", "Mid Tom 2", "Open Hi-hat", "Mid Tom 1",
        "High Tom 2", "Crash Cymbal 1", "High Tom 1", "Ride Cymbal 1", "Chinese Cymbal", "Ride Bell",
        "Tambourine", "Splash Cymbal", "Cowbell", "Crash Cymbal 2", "Vibra Slap", "Ride Cymbal 2",
        "High Bongo", "Low Bongo", "Mute High Conga", "Open High Conga", "Low Conga", "High Timbale",
        "Low Timbale", "High Agogo", "Low Agogo", "Cabasa", "Maracas", "Short Whistle", "Long Whistle",
        "Short Guiro", "Long Guiro", "Claves", "Hi Wood Block", "Low Wood Block", "Mute Cuica",
        "Open Cuica", "Mute Triangle", "Open Triangle", "Shaker", "Sleigh Bell", "Bell Tree",
        "Castanets", "Surdu Dead Stroke", "Surdu", "Snare Drum Rod", "Ocean Drum", "Snare Drum Brush"
    };
    return names;
}
