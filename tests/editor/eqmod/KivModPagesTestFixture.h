/*
 * Builds a processor prepared at 48 kHz with 256-sample blocks, opens the modulation-pages bench
 * over it on pad 0, mapping 0, and drains pending messages before each test. TearDown destroys the
 * bench first, delivers what its destruction queued, then the processor. Helpers set parameters by
 * real or normalised value, write a WAV and wait until the sampler publishes it, render one block
 * on a separate thread, and feed mouse and wheel events to the bench's peer with a timestamp that
 * only moves forward. SetUp must run before any helper, since each one goes through core or bench.
 */
#pragma once

// A processor with its model, engine and parameter store, and the modulation pages on the
// desktop over it (no editor window): the pages are driven by mouse through their window peer
// and checked through the parameters, the model and rendered blocks.
#include "model/KivPad.h"
#include "model/params/KivParamIds.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"
#include "support/KivModPagesBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

class KivModPagesTest : public ::testing::Test
{
protected:
    // One rate for prepareToPlay, the WAV files and the sine generator, so a sample's frames play
    // at the pitch sine() computed.
    static constexpr double rate = 48000.0;

    void SetUp() override
    {
        core = std::make_unique<KivCore>();
        core->setRateAndBufferSizeDetails (rate, 256);
        core->prepareToPlay (rate, 256);
        bench = std::make_unique<KivModPagesBench> (*core);
        bench->openOnDesktop();
        // The bench starts on pad 0, mapping 0; loadSample re-points it to the mapping it loads.
        bench->setPadAndMapping (0, 0);
        // Flushes queued async messages so the pages are bound and laid out before the test
        // touches them.
        KivEditorTestRig::deliverPending();
    }

    void TearDown() override
    {
        // The bench is built over *core, so it goes first; pending messages are delivered while
        // the processor still exists.
        bench.reset();
        KivEditorTestRig::deliverPending();
        core.reset();
    }

    KivSampler& sampler() { return core->getSampler(); }
    Params& params() { return core->getParams(); }
    KivMapping& mapping (int pad = 0, int m = 0) { return sampler().getMapping (pad, m); }
    KivTestInput& input() { return *bench->input; }

    juce::String id (const juce::String& stem, int pad = 0, int m = 0) { return makeMappingParameterId (stem, pad, m); }

    // Converts through the parameter's own range, so a real value outside it is clamped by that
    // conversion; the ASSERT only returns from this helper, and the test goes on.
    void setReal (const juce::String& parameterId, float realValue)
    {
        auto* parameter = params().getParameter (parameterId);
        ASSERT_NE (parameter, nullptr) << parameterId;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    void setNormalised (const juce::String& parameterId, float value)
    {
        auto* parameter = params().getParameter (parameterId);
        ASSERT_NE (parameter, nullptr) << parameterId;
        parameter->setValueNotifyingHost (value);
    }

    float real (const juce::String& parameterId) { return params().getParameterRealValue (parameterId); }

    // A mono sample of the given frames on (pad, mapping), waited for until it is published.
    void loadSample (const std::vector<float>& frames, int pad = 0, int m = 0, const juce::String& name = "tone")
    {
        // Files land in the home directory as name.wav, so two loads with the same name overwrite
        // one file; a mono 24-bit WAV at rate.
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name + ".wav");
        juce::WavAudioFormat wav;
        const auto buffer = KivAudioFixtures::makeBuffer (1, (int) frames.size(), [&] (int, int i) { return frames[(size_t) i]; });
        ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, buffer, rate, 24));
        params().setSamplePath (pad, m, file.getFullPathName(), false, false, false, false);
        auto& target = mapping (pad, m);
        // Loading is asynchronous: this waits until the published sample has this path and the
        // mapping's length equals the sample's, so a half-published load does not pass.
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] {
            const auto* sample = target.loadedSample.load();
            return sample != nullptr && sample->path == file.getFullPathName() && target.length.load() == sample->getLength();
        })) << "the sample did not load";
        // Re-points the bench so the pages show the mapping just loaded.
        bench->setPadAndMapping (pad, m);
    }

    static std::vector<float> sine (int length, float frequency = 220.0f, float level = 0.5f)
    {
        std::vector<float> frames ((size_t) length);
        // Frame i is level * sin(2π f i / rate); at 220 Hz and 48 kHz one period is about 218
        // frames.
        for (int i = 0; i < length; ++i)
            frames[(size_t) i] = level * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) i / (float) rate);
        return frames;
    }

    // One block on another thread, as a host's audio thread renders it.
    juce::AudioBuffer<float> renderOnAudioThread (const juce::MidiBuffer& midiIn, int numSamples = 256)
    {
        // At least two channels even if the core reports fewer outputs, cleared so only the render
        // shows.
        juce::AudioBuffer<float> buffer (juce::jmax (2, core->getTotalNumOutputChannels()), numSamples);
        buffer.clear();
        // The lambda captures by reference and is joined before returning, so buffer outlives the
        // thread; midi is copied because processBlock can change it.
        std::thread audio ([&] {
            auto midi = midiIn;
            core->processBlock (buffer, midi);
        });
        audio.join();
        return buffer;
    }

    juce::AudioBuffer<float> playNote (int note, int numSamples = 256)
    {
        juce::MidiBuffer midi;
        // Note-on at sample 0 on channel 1 at full velocity, so it sounds from the block's first
        // frame.
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        return renderOnAudioThread (midi, numSamples);
    }

    // Raw mouse events through the bench's window peer, for the buttons KivTestInput does not
    // press (right button) and for double clicks (two presses close together).
    void mouseEventAt (juce::Point<float> where, juce::ModifierKeys modifiers, int millisecondsAfterLast = 20)
    {
        // Sets the global modifier state too, so code that asks for current modifiers agrees with
        // the event.
        juce::ModifierKeys::currentModifiers = modifiers;
        // Every event is later than the last by millisecondsAfterLast; the peer uses these times
        // for click counting.
        eventTime += millisecondsAfterLast;
        bench->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, modifiers,
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                            eventTime);
    }

    void rightClickAt (juce::Point<float> where)
    {
        // The 600 ms gap keeps this press from counting as a double click with an earlier one; the
        // release comes 20 ms later.
        mouseEventAt (where, juce::ModifierKeys::rightButtonModifier, 600);
        mouseEventAt (where, {});
    }

    void doubleClickAt (juce::Point<float> where)
    {
        mouseEventAt (where, juce::ModifierKeys::leftButtonModifier, 600);
        mouseEventAt (where, {});
        // The second press comes 40 ms after the first release, close enough to be counted as a
        // double click.
        mouseEventAt (where, juce::ModifierKeys::leftButtonModifier, 40);
        mouseEventAt (where, {});
    }

    void wheelAt (juce::Point<float> where, float deltaY)
    {
        // Vertical delta only, not reversed, not smooth, not inertial.
        juce::MouseWheelDetails wheel { 0.0f, deltaY, false, false, false };
        eventTime += 20;
        bench->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, where, eventTime, wheel);
    }

    std::unique_ptr<KivCore> core;
    std::unique_ptr<KivModPagesBench> bench;
    // Starts from the clock so event times look current and keep rising across calls.
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};
