#include "clap/ClapFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// What a host hears: a kit whose pad 0 holds a steady sample and plays through "Output 4".
class ClapAudioTest : public ClapFixture
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int padOutput = 3;
    static constexpr float level = 0.5f;

    void SetUp() override
    {
        ClapFixture::SetUp();
        ASSERT_TRUE (writeSteadySample());
        ASSERT_TRUE (instance->start (sampleRate, 512));
        ASSERT_TRUE (loadKitWithSampleOnPadZero ({}));
    }

    // One second of a constant level, so every rendered sample of the voice is far from zero.
    bool writeSteadySample()
    {
        sample = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("steady.wav");
        juce::AudioBuffer<float> audio (2, (int) sampleRate);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), level, audio.getNumSamples());

        std::unique_ptr<juce::OutputStream> stream (sample.createOutputStream());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

        if (writer == nullptr)
            return false;

        stream.release();
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // The host restores a project whose kit names the sample in pad 0's first mapping and routes
    // pad 0 to "Output 4"; the sample then loads on the plug-in's worker threads. More attributes
    // of that mapping may be given, in the units the kit stores.
    bool loadKitWithSampleOnPadZero (const juce::NamedValueSet& mappingAttributes)
    {
        std::vector<char> state;

        if (! instance->saveState (state))
            return false;

        auto kit = juce::AudioProcessor::getXmlFromBinary (state.data(), (int) state.size());
        auto* pad = kit != nullptr && kit->getChildByName ("pads") != nullptr ? kit->getChildByName ("pads")->getChildElement (0)
                                                                              : nullptr;
        auto* mapping = pad != nullptr && pad->getChildByName ("mappings") != nullptr
                            ? pad->getChildByName ("mappings")->getChildElement (0) : nullptr;

        if (mapping == nullptr)
            return false;

        pad->setAttribute ("output", padOutput);
        mapping->setAttribute ("path", sample.getFullPathName());

        for (const auto& attribute : mappingAttributes)
            mapping->setAttribute (attribute.name, attribute.value.toString());

        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*kit, edited);
        const auto* bytes = static_cast<const char*> (edited.getData());

        if (! instance->loadState ({ bytes, bytes + edited.getSize() }))
            return false;

        return host.pumpUntil ([this] { return padZeroSounds(); });
    }

    bool padZeroSounds()
    {
        ClapTestInputEvents note;
        note.noteOn (0, 36, 1.0).noteOff (64, 36);
        ClapTestOutputEvents out;
        instance->process (128, note, out);
        const auto& left = instance->output (padOutput, 0);
        return std::any_of (left.begin(), left.begin() + 128, [] (float s) { return s != 0.0f; });
    }

    // Renders a block with the events after silencing every voice; gives pad 0's left output.
    std::vector<float> render (const ClapTestInputEvents& in)
    {
        ClapTestOutputEvents out;
        ClapTestInputEvents allSoundOff;
        allSoundOff.midi (0, 0xb0, 120, 0);
        EXPECT_EQ (instance->process (512, allSoundOff, out), CLAP_PROCESS_CONTINUE);
        EXPECT_EQ (instance->process (512, in, out), CLAP_PROCESS_CONTINUE);
        return instance->output (padOutput, 0);
    }

    static int firstSound (const std::vector<float>& samples, int frames)
    {
        for (int i = 0; i < frames; ++i)
            if (samples[(size_t) i] != 0.0f)
                return i;

        return -1;
    }

    juce::File sample;
};

TEST_F (ClapAudioTest, ANoteOnPlaysThePadFromItsSampleOnThePadsOutputOnly)
{
    // The sound of a note at the block's first sample; the voice's own start shape comes with it.
    const auto reference = render (ClapTestInputEvents().noteOn (0, 36, 1.0));
    const auto onset = firstSound (reference, 512);
    ASSERT_GE (onset, 0);
    ASSERT_LT (onset, 8);

    for (const auto& [kind, position] : { std::pair { "clap note", 137 }, std::pair { "midi note", 301 } })
    {
        SCOPED_TRACE (kind);
        ClapTestInputEvents in;

        if (std::string (kind) == "clap note")
            in.noteOn ((std::uint32_t) position, 36, 1.0);
        else
            in.midi ((std::uint32_t) position, 0x90, 36, 127);

        const auto left = render (in);
        EXPECT_EQ (firstSound (left, 512), position + onset);

        // The same sound, shifted to the note's sample.
        for (int i = 0; i + position < 512; ++i)
            ASSERT_FLOAT_EQ (left[(size_t) (position + i)], reference[(size_t) i]) << "sample " << position + i;

        EXPECT_EQ (firstSound (instance->output (padOutput, 1), 512), position + onset);

        for (std::uint32_t port = 0; port < 16; ++port)
            if (port != padOutput)
                EXPECT_EQ (firstSound (instance->output (port, 0), 512), -1) << "output " << port + 1;
    }
}

// The master volume turned fully down at sample 300 silences the pad from exactly that sample.
TEST_F (ClapAudioTest, AParameterEventTakesEffectAtItsSample)
{
    const auto volume = instance->parameterInfo (0);
    ASSERT_STREQ (volume.name, "Volume");

    const auto left = render (ClapTestInputEvents().noteOn (0, 36, 1.0).paramValue (300, volume.id, volume.min_value));
    const auto onset = firstSound (left, 512);
    ASSERT_GE (onset, 0);

    EXPECT_TRUE (std::all_of (left.begin() + onset, left.begin() + 300, [] (float s) { return s != 0.0f; }));
    EXPECT_TRUE (std::all_of (left.begin() + 300, left.begin() + 512, [] (float s) { return s == 0.0f; }));
}

// Loading the sample renames pad 0 after it; the plug-in tells the host, which reads the name.
TEST_F (ClapAudioTest, TheHostHearsThatAPadIsNamedAfterItsNewSample)
{
    ASSERT_TRUE (host.pumpUntil ([this] { return host.noteNameChanges > 0; }));

    const auto* noteNames = instance->extension<clap_plugin_note_name> (CLAP_EXT_NOTE_NAME);
    ASSERT_NE (noteNames, nullptr);
    clap_note_name name {};
    ASSERT_TRUE (noteNames->get (&instance->get(), 0, &name));
    EXPECT_STREQ (name.name, "steady");
    EXPECT_EQ (name.key, 36);
}

// The host's transport reaches the processor: a mapping stretched to the song tempo plays its
// 120 BPM sample (one second) twice as long once the host's transport says 60 BPM. Without a
// transport the kit takes 120 BPM.
TEST_F (ClapAudioTest, TheTempoOfTheHostsTransportStretchesTheKit)
{
    juce::NamedValueSet stretched;
    stretched.set ("stretchenabled", 1);
    stretched.set ("stretchmode", 2);
    stretched.set ("bpm", 120.0);
    ASSERT_TRUE (loadKitWithSampleOnPadZero (stretched));

    clap_event_transport slow {};
    slow.header = { sizeof (slow), 0, CLAP_CORE_EVENT_SPACE_ID, 9 /* transport */, 0 };
    slow.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    slow.tempo = 60.0;

    // Frames from a note-on to the last sound of the pad, blocks rendered with the transport given.
    const auto soundingFrames = [this] (const clap_event_transport* transport)
    {
        ClapTestOutputEvents out;
        ClapTestInputEvents allSoundOff;
        allSoundOff.midi (0, 0xb0, 120, 0);
        instance->process (512, allSoundOff, out, transport);

        int last = -1;
        for (int block = 0; block < (int) (3 * sampleRate) / 512; ++block)
        {
            ClapTestInputEvents in;
            if (block == 0)
                in.noteOn (0, 36, 1.0);

            instance->process (512, in, out, transport);
            const auto& left = instance->output (padOutput, 0);

            for (int i = 0; i < 512; ++i)
                if (left[(size_t) i] != 0.0f)
                    last = block * 512 + i;
        }

        return last + 1;
    };

    const auto oneSecond = (int) sampleRate;
    ASSERT_TRUE (host.pumpUntil ([&] { return std::abs (soundingFrames (nullptr) - oneSecond) < oneSecond / 10; }))
        << "without a transport: " << soundingFrames (nullptr);

    // The tempo change reloads the mapping on the plug-in's loop and workers.
    EXPECT_TRUE (host.pumpUntil ([&] { return std::abs (soundingFrames (&slow) - 2 * oneSecond) < oneSecond / 10; }))
        << "at 60 BPM: " << soundingFrames (&slow);
}

// The kit with its sample survives the host's save and restore byte for byte.
TEST_F (ClapAudioTest, AKitRoundTripsThroughTheStateByteForByte)
{
    std::vector<char> saved;
    ASSERT_TRUE (instance->saveState (saved));

    ClapTestHost otherHost;
    ClapTestInstance other (module(), otherHost);
    ASSERT_TRUE (other.isReady());
    ASSERT_TRUE (other.loadState (saved));

    // The sample loads on the plug-in's workers while the host runs.
    std::vector<char> again;
    otherHost.pumpUntil ([&] { return other.saveState (again) && again == saved; });
    EXPECT_EQ (again, saved);
}

// A mapping that starts before its note (a negative delay) makes the kit report latency: delay
// squared times the sample rate. The processor notices it in a block; the host is asked to
// restart the instance and hears of the new latency while activating it again.
TEST_F (ClapAudioTest, ALatencyFromTheKitReachesTheHostThroughARestart)
{
    juce::NamedValueSet earlyStart;
    earlyStart.set ("delay", -0.1);
    ASSERT_TRUE (loadKitWithSampleOnPadZero (earlyStart));
    ASSERT_TRUE (host.pumpUntil ([this] { return host.restartRequests > 0; }));
    EXPECT_EQ (host.latencyChanges, 0) << "not while active";

    instance->stop();
    ASSERT_TRUE (instance->start (sampleRate, 512));
    EXPECT_EQ (host.latencyChanges, 1);

    const auto* latency = instance->extension<clap_plugin_latency> (CLAP_EXT_LATENCY);
    EXPECT_EQ (latency->get (&instance->get()), 480u);
}
