/*
 * Turns the slices of the shown mapping's sample into a MIDI sequence, with one note per pad whose
 * first mapping plays the same file, timed by its start and end markers. It then writes the
 * sequence as a uniquely named file in a temporary folder that is pruned of old files.
 */
#include "editor/padeditor/KivSliceMidiExport.h"

#include "interfaces/IKivSampler.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivSystemFolders.h"

#include <cmath>

namespace KivSliceMidiExport
{
double tickOf (float marker, int length, float bpm, int sampleRate) noexcept
{
    // Rounds the marker onto a frame like KivSamplePosition::of, without limiting the marker.
    // Frames become ticks as frames * 16 * bpm / rate, e.g. frame 44100 at 44100 Hz and 120 BPM
    // gives 1920.
    const int position = juce::jmin (length - 1, (int) std::floor ((float) (length - 1) * marker + 0.5f));
    return (double) ((float) position * (16.0f * bpm) / (float) juce::jmax (1, sampleRate));
}

std::optional<juce::MidiMessageSequence> collectNotes (IKivSampler& sampler, int pad, int mapping, float hostBpm)
{
    const juce::ScopedLock lock (sampler.getLock());
    auto& shown = sampler.getMapping (pad, mapping);
    if (shown.length.load() <= 0)
        return std::nullopt;

    // A stretched sample follows the host tempo; otherwise it uses its own BPM.
    const float bpm = shown.stretchenabled.load() > 0.0f ? hostBpm : shown.bpm.load();
    const int rate = shown.sampleRate.load();

    juce::MidiMessageSequence notes;
    for (int i = 0; i < KivKitShape::numPads; ++i)
    {
        auto& first = sampler.getMapping (i, 0);
        if (first.path != shown.path)
            continue;

        const int length = first.length.load();
        // Masked into the MIDI note range 0..127.
        const int note = sampler.getPad (i).midikey.load() & 0x7f;
        // addEvent keeps events sorted by time, equal times in the order added.
        notes.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127)
                            .withTimeStamp (tickOf (first.start.load(), length, bpm, rate)));
        notes.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 127)
                            .withTimeStamp (tickOf (first.end.load(), length, bpm, rate)));
    }

    return notes;
}

juce::File exportFolder()
{
    // See KivPadExport::folder: never under a temporary folder whose name is not UTF-8.
    return KivSystemFolders::temporary().getChildFile ("kivbeat-slice-midi");
}

juce::File writeFile (const juce::MidiMessageSequence& notes)
{
    auto folder = exportFolder();
    if (! folder.createDirectory())
        return {};

    // Files from earlier exports that are older than an hour are deleted first.
    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0);
    for (auto& old : folder.findChildFiles (juce::File::findFiles, false, "*.mid"))
        if (old.getLastModificationTime() < hourAgo)
            old.deleteFile();

    // A UUID without dashes keeps each export's name apart.
    auto file = folder.getChildFile (juce::Uuid().toDashedString().removeCharacters ("-") + ".mid");

    // Ticks are whole numbers in the file: round the times as the marker arithmetic left them.
    juce::MidiMessageSequence rounded;
    for (auto* event : notes)
        rounded.addEvent (event->message.withTimeStamp ((double) juce::roundToInt (event->message.getTimeStamp())));

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarterNote);
    midi.addTrack (rounded);

    bool written = false;
    {
        juce::FileOutputStream stream (file);
        // Written as format 1 with the single track; a write or flush error leaves written false.
        written = stream.openedOk() && midi.writeTo (stream, 1);
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }

    // A partial file is removed, and an empty File tells the caller nothing was written.
    if (! written)
    {
        file.deleteFile();
        return {};
    }

    return file;
}
} // namespace KivSliceMidiExport
