#include "processor/KivBlockRenderer.h"

#include "engine/Engine.h"
#include "model/KivKitShape.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/KivMidiProcessorBase.h"
#include "processor/samples/KivInputRecorder.h"
#include "processor/samples/KivSamplePreview.h"

#include <array>
#include <utility>

namespace
{
    // The tempo used while the host reports none: one float step above 120, so that a later
    // real 120 from the host still counts as a change.
    const float tempoWithoutHost = std::nextafter (120.0f, 200.0f);

    constexpr int allSoundOff = 120;
    constexpr int allNotesOff = 123;
}

KivBlockRenderer::KivBlockRenderer (juce::AudioProcessor& p, Params& ps, KivSampler& s, Engine& e,
                                    KivMidiKeyboardState& k, KivMidiProcessorBase& m,
                                    KivSamplePreview& pv, KivInputRecorder& r)
    : processor (p), params (ps), sampler (s), engine (e), keyboardState (k), midiProcessor (m),
      preview (pv), recorder (r), retargetTable (ps.createdParameters)
{
}

void KivBlockRenderer::prepare (double hostRate)
{
    setSampleRate ((float) hostRate);
}

void KivBlockRenderer::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (processor.getTotalNumOutputChannels() < 2 || buffer.getNumChannels() < 2)
        return;

    const int numSamples = buffer.getNumSamples();
    const int numInputChannels = processor.getTotalNumInputChannels();

    for (int channel = numInputChannels; channel < juce::jmin (processor.getTotalNumOutputChannels(), buffer.getNumChannels()); ++channel)
        buffer.clear (channel, 0, numSamples);

    juce::FloatVectorOperations::disableDenormalisedNumberSupport();

    followSampleRate();
    followTempo();
    reportLatency();

    keyboardState.mergePendingEvents (midi, numSamples);
    midiProcessor.startBlock (midi);

    samplePosition = 0;
    routePads (buffer);

    // The main input's channels are the first output channels: each input sample is consumed
    // (the side-chain summed into it, then zeroed) before any voice adds into that sample.
    auto mainInput = processor.getBusCount (true) > 0 ? processor.getBusBuffer (buffer, true, 0)
                                                      : juce::AudioBuffer<float>();
    float* inputLeft = mainInput.getNumChannels() > 0 ? mainInput.getWritePointer (0) : nullptr;
    float* inputRight = mainInput.getNumChannels() > 1 ? mainInput.getWritePointer (1) : nullptr;
    recorder.setInput (inputLeft, inputRight, &samplePosition);

    float* sidechainLeft = nullptr;
    float* sidechainRight = nullptr;

    if (processor.getBusCount (true) >= 2 && processor.getChannelCountOfBus (true, 1) == 2)
    {
        auto sidechain = processor.getBusBuffer (buffer, true, 1);
        sidechainLeft = sidechain.getWritePointer (0);
        sidechainRight = sidechain.getWritePointer (1);
    }

    // The side-chain is summed into the main input before anything reads it.
    if (sidechainLeft != nullptr && inputLeft != nullptr && inputRight != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            inputLeft[i] += sidechainLeft[i];
            inputRight[i] += sidechainRight[i];
            sidechainLeft[i] = 0.0f;
            sidechainRight[i] = 0.0f;
        }
    }

    // The block walks from event to event: the events due at a sample apply first, then the
    // samples up to the next event render as one run (the input consumed, every voice, the
    // preview), which gives the same samples as walking the run sample by sample.
    juce::MidiMessageMetadata event;

    for (int i = 0; i < numSamples;)
    {
        bool programChanged = false;

        while (midiProcessor.popEventDueAt (i, event))
            programChanged = handleEvent (event.getMessage()) || programChanged;

        // Offline a program change has loaded its kit by now: its pads may use other buses.
        if (programChanged && processor.isNonRealtime())
            routePads (buffer);

        const int end = juce::jlimit (i + 1, numSamples, midiProcessor.getNextEventPosition());

        for (samplePosition = i; samplePosition < end; ++samplePosition)
            recorder.processSample();

        samplePosition = i;
        engine.renderVoices (i, end - i);
        preview.renderRun (i, end - i);
        i = end;
    }

    keyboardState.mirrorEvents (midi);
    midi.clear();
}

void KivBlockRenderer::processWhileBusy (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();

    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();

        if (message.isProgramChange())
            midiProcessor.handleProgramChange (message.getProgramChangeNumber(), processor.isNonRealtime());
    }

    midi.clear();
}

void KivBlockRenderer::resetVoices() noexcept
{
    engine.resetVoices();
}

juce::AudioBuffer<float> KivBlockRenderer::getOutputBusBuffer (juce::AudioProcessor& processor,
                                                               juce::AudioBuffer<float>& buffer, int busIndex)
{
    const int numBuses = processor.getBusCount (false);
    busIndex = juce::jlimit (0, juce::jmax (0, numBuses - 1), busIndex);

    if (processor.getChannelCountOfBus (false, busIndex) >= 2)
        return processor.getBusBuffer (buffer, false, busIndex);

    for (int bus = 0; bus < numBuses; ++bus)
        if (processor.getChannelCountOfBus (false, bus) >= 2)
            return processor.getBusBuffer (buffer, false, bus);

    return processor.getBusBuffer (buffer, false, 0);
}

// A host that changes its rate without preparing the processor again still gets the new rate
// here; prepare has normally done it already.
void KivBlockRenderer::followSampleRate()
{
    const auto hostRate = (float) processor.getSampleRate();

    if (hostRate != lastSampleRate)
        setSampleRate (hostRate);
}

void KivBlockRenderer::setSampleRate (float hostRate)
{
    if (hostRate == lastSampleRate)
        return;

    const float rate = hostRate > 100.0f ? hostRate : 44100.0f;
    lastSampleRate = rate;
    engine.setSampleRate (rate);

    preview.setSampleRate (rate);
    recorder.prepare (rate);
}

void KivBlockRenderer::followTempo()
{
    auto setTempo = [this] (float bpm)
    {
        params.hostTempo = bpm;
        engine.setTempo (bpm);
    };

    if (auto* playHead = processor.getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            const auto bpm = position->getBpm() ? (float) *position->getBpm() : 120.0f;

            if (bpm != params.hostTempo.load() && bpm > 30.0f)
                setTempo (bpm);

            float songPosition = -1.0f;
            if (position->getIsPlaying())
                songPosition = position->getPpqPosition() ? (float) (*position->getPpqPosition() * 0.25) : 0.0f;

            engine.setSongPosition (songPosition);
            return;
        }
    }

    if (params.hostTempo.load() != tempoWithoutHost)
        setTempo (tempoWithoutHost);

    engine.setSongPosition (-1.0f);
}

// The engine rescans the pre-delays only when one of them, a mapping's sample or the rate changed.
void KivBlockRenderer::reportLatency()
{
    const int latency = engine.refreshLatency();

    if (latency != processor.getLatencySamples())
        processor.setLatencySamples (latency);
}

void KivBlockRenderer::routePads (juce::AudioBuffer<float>& buffer)
{
    const int numBuses = processor.getBusCount (false);
    const int lastBus = juce::jmax (0, numBuses - 1);

    // Each bus's channels are looked up once per block, not once per pad.
    constexpr int maxListedBuses = 32;
    std::array<std::pair<float*, float*>, maxListedBuses> buses {};
    const int listed = juce::jmin (lastBus + 1, maxListedBuses);

    for (int b = 0; b < listed; ++b)
    {
        auto bus = getOutputBusBuffer (processor, buffer, b);
        buses[(size_t) b] = { bus.getWritePointer (0), bus.getWritePointer (1) };
    }

    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        auto& pad = sampler.getPad (p);
        const int index = juce::jlimit (0, lastBus, pad.output.load());

        if (index < listed)
        {
            pad.outputLeft = buses[(size_t) index].first;
            pad.outputRight = buses[(size_t) index].second;
        }
        else
        {
            auto bus = getOutputBusBuffer (processor, buffer, index);
            pad.outputLeft = bus.getWritePointer (0);
            pad.outputRight = bus.getWritePointer (1);
        }

        pad.blockPosition = &samplePosition;
    }

    // The preview's bus is not limited: an out-of-range bus falls back to the main output.
    auto& previewPad = preview.getPad();
    auto bus = getOutputBusBuffer (processor, buffer, previewPad.output.load());
    previewPad.outputLeft = bus.getWritePointer (0);
    previewPad.outputRight = bus.getWritePointer (1);
    previewPad.blockPosition = &samplePosition;
}

bool KivBlockRenderer::handleEvent (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();

    if (message.getRawDataSize() < 1)
        return false;

    const int status = data[0] & 0xf0;
    const int data1 = message.getRawDataSize() > 1 ? data[1] : 0;
    const int data2 = message.getRawDataSize() > 2 ? data[2] : 0;

    switch (status)
    {
        case 0xb0:
            if (data1 == allSoundOff || data1 == allNotesOff)
                resetVoices();
            else
                controller (data1, data2);
            break;

        case 0x90:
            if (data2 > 0)
                noteOn (data1, data2);
            else
                noteOff (data1);
            break;

        case 0x80:
            noteOff (data1);
            break;

        case 0xc0:
            midiProcessor.handleProgramChange (data1, processor.isNonRealtime());
            return true;

        case 0xe0:
            engine.setPitchBend ((float) (data2 * 128 + data1) * 0.000061038882f - 0.5f);
            break;

        default:
            break;
    }

    return false;
}

void KivBlockRenderer::noteOn (int note, int velocity)
{
    engine.noteOn (note, velocity, sampler.isAnyPadSolo());
}

void KivBlockRenderer::noteOff (int note)
{
    engine.noteOff (note);
}

void KivBlockRenderer::controller (int number, int value)
{
    engine.midiMap.learnController (number);

    const auto* bound = engine.midiMap.getControllerParameterId (number);

    if (bound == nullptr || bound->isEmpty())
        return;

    auto* parameter = retarget (params.getParameter (*bound));

    if (parameter == nullptr)
        return;

    midiProcessor.handleControllerValue (parameter->paramID, (float) value * 0.007874016f, processor.isNonRealtime());
}

// In panel mode a controller bound to a pad or mapping parameter moves that parameter of the
// pad and mapping the editor shows instead.
juce::RangedAudioParameter* KivBlockRenderer::retarget (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr || ! params.panelMidiMode.load())
        return parameter;

    const auto& view = sampler.getViewState();
    return retargetTable.retarget (parameter, view.selectedPad.load(), view.selectedMapping.load());
}
