#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>

class IKivSampler;

// The MIDI file of a sliced loop: one note per pad whose first mapping plays the shown sample,
// from the tick of its start marker to the tick of its end marker, at the sample's tempo, so a
// host track plays the slice pads in the loop's rhythm.
//
// Message thread only; the pads are read under the sampler lock.
namespace KivSliceMidiExport
{
constexpr int ticksPerQuarterNote = 960;

// The notes for the shown (pad, mapping); nullopt when that mapping holds no sample. hostBpm is
// used when the shown mapping is stretched, its own "bpm" otherwise.
std::optional<juce::MidiMessageSequence> collectNotes (IKivSampler& sampler, int pad, int mapping, float hostBpm);

// The tick of a marker of a mapping of `length` samples at the export tempo.
double tickOf (float marker, int length, float bpm, int sampleRate) noexcept;

// Where export files go: a folder of our own under the temporary folder.
juce::File exportFolder();

// Writes a type-1 file with the sequence as its one track to a new file in exportFolder(),
// first deleting exports older than an hour (a drop target has long read them by then).
// Returns the file, or an invalid juce::File when it could not be written completely.
juce::File writeFile (const juce::MidiMessageSequence& notes);
} // namespace KivSliceMidiExport
