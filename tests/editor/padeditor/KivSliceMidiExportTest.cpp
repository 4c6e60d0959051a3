// The slice MIDI export: the file's bytes read back by a small reader of our own, the notes of
// the pads that play the shown sample at the loop's tempo, and the drag of the button (one file
// per gesture, in our own folder, no drag without a sample).
#include "support/KivSampleViewsFixture.h"

#include "editor/padeditor/KivMidiExportComponent.h"
#include "editor/padeditor/KivSliceMidiExport.h"
#include "editor/shell/platform/KivExternalDrag.h"
#include "model/KivPad.h"
#include "support/RecordingKivProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct NoteEvent
{
    int tick, status, note, velocity;
    bool operator== (const NoteEvent& o) const { return tick == o.tick && status == o.status && note == o.note && velocity == o.velocity; }
};

std::ostream& operator<< (std::ostream& s, const NoteEvent& e)
{
    return s << "{" << e.tick << ", " << std::hex << e.status << std::dec << ", " << e.note << ", " << e.velocity << "}";
}

// Reads a one-track type-1 file at 960 ticks per quarter: its note events with running status
// resolved; fails the test on any other layout or a missing end-of-track event.
std::vector<NoteEvent> readSliceFile (const juce::File& file, int* runningStatusEvents = nullptr)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes));
    auto* d = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();
    auto be = [d] (size_t at, int count) { int v = 0; for (int i = 0; i < count; ++i) v = (v << 8) | d[at + (size_t) i]; return v; };

    std::vector<NoteEvent> events;
    if (size < 26 || memcmp (d, "MThd", 4) != 0 || be (4, 4) != 6 || be (8, 2) != 1 || be (10, 2) != 1
        || be (12, 2) != 960 || memcmp (d + 14, "MTrk", 4) != 0 || (size_t) be (18, 4) + 22 != size)
    {
        ADD_FAILURE() << "not a one-track type-1 file at 960 ticks per quarter";
        return events;
    }

    size_t at = 22;
    int tick = 0, status = 0;
    bool ended = false;
    while (at < size && ! ended)
    {
        int delta = 0;
        do { delta = (delta << 7) | (d[at] & 0x7f); } while ((d[at++] & 0x80) != 0);
        tick += delta;

        if (d[at] == 0xff)
        {
            ended = d[at + 1] == 0x2f && d[at + 2] == 0 && at + 3 == size;
            at += 3 + d[at + 2];
            continue;
        }

        if ((d[at] & 0x80) != 0)
            status = d[at++];
        else if (runningStatusEvents != nullptr)
            ++*runningStatusEvents;

        events.push_back ({ tick, status, d[at], d[at + 1] });
        at += 2;
    }

    EXPECT_TRUE (ended) << "the track ends with the end-of-track event";
    return events;
}

struct SlicedLoop : KivSampleViewsFixture
{
    // A 2 s loop at 44100 Hz and 120 bpm, sliced in quarters onto pads 1..4, as the grid "1/4"
    // with start pad 1 leaves it; pad 0 shows the whole loop.
    SlicedLoop()
    {
        loadSample (88200, [] (int, int) { return 0.0f; });
        mapping().bpm = 120.0f;
        mapping().stretchenabled = 0.0f;
        setPad (0, 36, 0.0f, 1.0f);
        const int notes[] = { 37, 38, 38, 128 + 40 }; // two pads on one key, one note above 127
        for (int i = 0; i < 4; ++i)
        {
            sampler().getMapping (i + 1, 0).setLoadedSample (sample.get());
            setPad (i + 1, notes[i], i * 0.25f, (i + 1) * 0.25f);
        }
    }

    ~SlicedLoop() override
    {
        for (int i = 1; i <= 4; ++i)
            sampler().getMapping (i, 0).setLoadedSample (nullptr); // the fixture's sample goes first
    }

    void setPad (int pad, int note, float start, float end)
    {
        sampler().getPad (pad).midikey = note;
        sampler().getMapping (pad, 0).start = start;
        sampler().getMapping (pad, 0).end = end;
    }

    juce::File exportFile (float hostBpm)
    {
        auto notes = KivSliceMidiExport::collectNotes (sampler(), 0, 0, hostBpm);
        EXPECT_TRUE (notes.has_value());
        return notes ? KivSliceMidiExport::writeFile (*notes) : juce::File();
    }
};
} // namespace

TEST (KivSliceMidiExport, NotesOfThePadsPlayingTheLoopSitAtTheirSliceTicks)
{
    SlicedLoop f;

    // Another file on pad 5's first mapping, this file on pad 6's second mapping: neither counts.
    LoadedSample other;
    other.path = "/samples/other.wav";
    other.sampleRate = 44100.0f;
    other.left.add (0.0f);
    other.right.add (0.0f);
    f.sampler().getMapping (5, 0).setLoadedSample (&other);
    f.sampler().getMapping (6, 1).setLoadedSample (f.sample.get());

    int running = 0;
    const auto file = f.exportFile (90.0f);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), KivSliceMidiExport::exportFolder());

    const std::vector<NoteEvent> expected {
        { 0, 0x90, 36, 127 }, { 0, 0x90, 37, 127 }, { 960, 0x80, 37, 127 }, { 960, 0x90, 38, 127 },
        { 1920, 0x80, 38, 127 }, { 1920, 0x90, 38, 127 }, { 2880, 0x80, 38, 127 }, { 2880, 0x90, 40, 127 },
        { 3840, 0x80, 36, 127 }, { 3840, 0x80, 40, 127 },
    };
    EXPECT_EQ (readSliceFile (file, &running), expected);
    EXPECT_GT (running, 0) << "consecutive note-ons share their status byte";

    f.sampler().getMapping (5, 0).setLoadedSample (nullptr);
    f.sampler().getMapping (6, 1).setLoadedSample (nullptr);
}

TEST (KivSliceMidiExport, TheTempoIsTheHostsWhenStretchedAndTheSampleRateStaysTheDivisor)
{
    SlicedLoop f;
    f.mapping().stretchenabled = 1.0f;
    const auto events = readSliceFile (f.exportFile (60.0f));
    ASSERT_EQ (events.size(), 10u);
    EXPECT_EQ (events[2], (NoteEvent { 480, 0x80, 37, 127 })) << "a quarter of 2 s at 60 bpm is half a beat";
    EXPECT_EQ (events.back().tick, 1920);

    // The tick formula at its edges: the end marker of a 1-sample mapping, a marker at 1.
    EXPECT_EQ (KivSliceMidiExport::tickOf (1.0f, 1, 120.0f, 44100), 0.0);
    EXPECT_NEAR (KivSliceMidiExport::tickOf (1.0f, 88200, 120.0f, 44100), 88199.0 * 1920.0 / 44100.0, 1.0e-3);
}

TEST (KivSliceMidiExport, ADragWritesOneFilePerGestureAndNothingWithoutASample)
{
    SlicedLoop f;
    RecordingKivProcessor processor;
    KivMidiExportComponent button (f.sampler(), processor);
    f.addAndMakeVisible (button);
    button.setBounds (10, 10, 150, 30);
    f.show();

    juce::StringArray dragged;
    int drags = 0;
    KivExternalDrag::ScopedRecorder recorder ([&] (const juce::StringArray& files, bool canMove)
                                              { dragged = files; ++drags; EXPECT_TRUE (canMove); });

    auto gesture = [&]
    {
        f.input->pressAt (f.inWindow (button, { 20, 15 }));
        for (int x = 30; x < 90; x += 10)
            f.input->dragTo (f.inWindow (button, { x, 15 }));
        f.input->releaseAt (f.inWindow (button, { 90, 15 }));
        KivSampleViewsFixture::deliverPending();
    };

    gesture();
    ASSERT_EQ (drags, 1) << "many drag events, one file, one drag";
    const juce::File first (dragged[0]);
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_EQ (first.getParentDirectory(), KivSliceMidiExport::exportFolder());
    EXPECT_EQ (readSliceFile (first).size(), 10u);

    gesture();
    EXPECT_EQ (drags, 2);
    EXPECT_NE (dragged[0], first.getFullPathName()) << "each gesture writes its own file";

    // Without a sample there is nothing to export and no drag.
    f.mapping().setLoadedSample (nullptr);
    gesture();
    EXPECT_EQ (drags, 2);
}
