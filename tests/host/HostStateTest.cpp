/*
 * Checks the plug-in's state as a host sees it: that a fresh state is framed as "VC2!", a
 * little-endian length, a kit document and a zero byte, and restores unchanged into a second
 * instance; that a restored kit plays its sample at the right frame; and that offline program
 * changes on the VST2 module load presets in natural order. The tests take the framed state out of
 * the hosted block, parse and edit the document inside it, frame it again and put it back, so each
 * change reaches the plug-in through the same path as a host's saved project.
 */
#include "host/KivHostFixture.h"
#include "host/KivVst3HostedState.h"
#include "support/KivFramedState.h"
#include "support/WaitUntil.h"

#include <cmath>

namespace
{
    juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        return block;
    }

    using KivVst3HostedState::componentStateOf;
    using KivVst3HostedState::withComponentState;

    // The kit document inside the plug-in's state block: "VC2!", a 32-bit little-endian length,
    // the text and a zero byte.
    std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& block)
    {
        // Under 9 bytes there is no room for the 4-byte tag, the 4-byte length and the closing
        // zero, so no document is parsed.
        if (block.getSize() < 9)
            return nullptr;
        // The length is read from bytes 4 to 7 and the text starts at byte 8. A 100-byte text
        // gives length 100, text in bytes 8 to 107 and its zero at byte 108.
        const auto length = (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
        return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, length));
    }

    juce::MemoryBlock blockOf (const juce::XmlElement& document)
    {
        return KivFramedState::frame (document.toString());
    }
}

using HostStateTest = KivHostFixture;

TEST_F (HostStateTest, AFreshStateIsFramedAndRestoresByteForByte)
{
    const auto hosted = stateOf (*plugin);
    const auto state = componentStateOf (hosted);
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (state.getData()), 4), "VC2!");
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (state.getData()) + 4);
    // The 9 counts the 8 header bytes and the closing zero, so the byte read at offset length + 8
    // is inside the block.
    ASSERT_LE (length + 9, state.getSize());
    EXPECT_EQ (static_cast<const char*> (state.getData())[length + 8], 0);

    const auto document = documentOf (state);
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (document->hasTagName ("kivbeat"));
    EXPECT_EQ (document->getIntAttribute ("version"), 13);
    ASSERT_NE (document->getChildByName ("pads"), nullptr);
    EXPECT_EQ (document->getChildByName ("pads")->getNumChildElements(), 64);

    // Restoring the whole hosted block into a second instance must give back the same framed
    // state, byte for byte.
    auto second = createInstance();
    second->setStateInformation (hosted.getData(), (int) hosted.getSize());
    EXPECT_EQ (componentStateOf (stateOf (*second)), state);
}

TEST_F (HostStateTest, AKitRestoredByTheHostPlaysItsSampleAtTheNotesOffset)
{
    // A sample file, and a state whose first pad's first mapping names it.
    const auto sample = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hit.wav");
    {
        juce::AudioBuffer<float> audio (1, 64);
        audio.clear();
        // One full-scale frame at the start, so the first output frame above 0.5 marks where the
        // sample begins.
        audio.setSample (0, 0, 1.0f);
        juce::WavAudioFormat wav;
        auto stream = sample.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), defaultSampleRate, 1, 24, {}, 0));
        // createWriterFor takes ownership of the stream when it succeeds, so the unique_ptr gives
        // it up. The writer is destroyed at the closing brace, which finishes the file before the
        // kit reads it.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, 64));
    }

    const auto hosted = stateOf (*plugin);
    auto document = documentOf (componentStateOf (hosted));
    auto* firstPad = document->getChildByName ("pads")->getChildElement (0);
    auto* firstMapping = firstPad->getChildByName ("mappings")->getChildElement (0);
    firstMapping->setAttribute ("path", sample.getFullPathName());
    // The edited document is framed again and replaces the framed state inside the hosted block.
    const auto state = withComponentState (hosted, blockOf (*document));

    plugin->setStateInformation (state.getData(), (int) state.getSize());
    prepare (*plugin);

    const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, defaultBlockSize);
    constexpr int offset = 100;
    int where = -1;

    // The sample loads on a worker thread; keep playing the note until it sounds.
    KivTestWait::until ([&] { return where >= 0; }, [&]
    {
        buffer.clear();
        juce::MidiBuffer midi;
        // The same note at offset 100 goes into every block, so the first block that sounds after
        // the load shows where playback starts.
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), offset);
        plugin->processBlock (buffer, midi);
        // The magnitude check skips the per-frame scan for silent blocks, and the scan stops at
        // the first frame above 0.5.
        if (buffer.getMagnitude (0, 0, defaultBlockSize) > 0.5f)
            for (int i = 0; i < defaultBlockSize && where < 0; ++i)
                if (buffer.getSample (0, i) > 0.5f)
                    where = i;
    });

    EXPECT_EQ (where, offset + 2) << "the note's offset plus the resampler's two frames";
}

// Offline, a program change loads the preset at that position of the preset folder (the music
// folder while no preset is loaded), in natural order: kit1, kit2, kit10, within the block that
// carries it (the module's client holds the callback lock around the block meanwhile). VST3
// carries no MIDI program changes, so the VST2 module takes them here.
TEST_F (HostStateTest, OfflineProgramChangesLoadPresetsOfTheFolderInNaturalOrder)
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    ASSERT_TRUE (music.createDirectory());

    auto document = documentOf (componentStateOf (stateOf (*plugin)));
    ASSERT_NE (document, nullptr);

    struct Preset { const char* name; double volume; };
    // The files are written out of order. Natural order sorts them kit1, kit2, kit10, so programs
    // 0, 1 and 2 give volumes 0.1, 0.2 and 0.3.
    const Preset presets[] = { { "kit10", 0.3 }, { "kit2", 0.2 }, { "kit1", 0.1 } };

    for (const auto& preset : presets)
    {
        document->setAttribute ("volume", preset.volume);
        ASSERT_TRUE (document->writeTo (music.getChildFile (juce::String (preset.name) + ".kivbeat")));
    }

    auto vst2 = createVst2Instance();
    ASSERT_NE (vst2, nullptr);
    vst2->setNonRealtime (true);
    prepare (*vst2);
    // The presets differ only in their volume attribute, and parameter 0 is read as that volume,
    // so its value shows which preset loaded.
    auto* volume = vst2->getParameters()[0];

    struct Case { int program; float expected; };
    // Program 3 is past the three presets, so the expected volume stays at 0.2, the value left by
    // program 1.
    for (const auto& c : { Case { 0, 0.1f }, Case { 2, 0.3f }, Case { 1, 0.2f }, Case { 3, 0.2f } })
    {
        juce::AudioBuffer<float> buffer (juce::jmax (vst2->getTotalNumInputChannels(), vst2->getTotalNumOutputChannels()),
                                         defaultBlockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, c.program), 0);
        vst2->processBlock (buffer, midi);

        EXPECT_NEAR (volume->getValue(), c.expected, 1.0e-4f) << "program " << c.program;
    }
}
