#include "processor/KivBlockRenderer.h"

#include "engine/Engine.h"
#include "engine/voice/KivVoiceGroupProcessor.h"
#include "model/KivKitShape.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/KivMidiProcessorBase.h"
#include "processor/samples/KivInputRecorder.h"
#include "processor/samples/KivSamplePreview.h"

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
      preview (pv), recorder (r)
{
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

    juce::MidiMessageMetadata event;

    for (int i = 0; i < numSamples; ++i)
    {
        samplePosition = i;

        if (sidechainLeft != nullptr && inputLeft != nullptr && inputRight != nullptr)
        {
            inputLeft[i] += sidechainLeft[i];
            inputRight[i] += sidechainRight[i];
            sidechainLeft[i] = 0.0f;
            sidechainRight[i] = 0.0f;
        }

        while (midiProcessor.popEventDueAt (i, event))
            handleEvent (event.getMessage());

        recorder.processSample();
        renderVoices();
        preview.renderSample();
    }

    keyboardState.mirrorEvents (midi);
    midi.clear();
}

void KivBlockRenderer::resetVoices() noexcept
{
    for (auto& group : engine.voiceGroups)
        group->resetVoices();

    engine.performance[KivPerformanceBlock::pitchBendIndex] = 0.0f;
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

void KivBlockRenderer::followSampleRate()
{
    const auto hostRate = (float) processor.getSampleRate();

    if (hostRate == lastSampleRate)
        return;

    const float rate = hostRate > 100.0f ? hostRate : 44100.0f;
    lastSampleRate = rate;
    engine.sampleRate = rate;

    for (auto& group : engine.voiceGroups)
        group->setSampleRate (rate);

    preview.setSampleRate (rate);
    recorder.prepare (rate);
}

void KivBlockRenderer::followTempo()
{
    auto setTempo = [this] (float bpm)
    {
        params.hostTempo = bpm;
        engine.performance[KivPerformanceBlock::tempoIndex] = bpm;
        engine.triggerAsyncUpdate();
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

            engine.performance[KivPerformanceBlock::songPositionIndex] = songPosition;
            return;
        }
    }

    if (params.hostTempo.load() != tempoWithoutHost)
        setTempo (tempoWithoutHost);

    engine.performance[KivPerformanceBlock::songPositionIndex] = -1.0f;
}

// A negative pre-delay plays a mapping early; the most negative one of the loaded mappings
// becomes the plug-in's latency, so the host can line the kit up again.
void KivBlockRenderer::reportLatency()
{
    float mostNegative = 0.0f;
    int latencyPad = 0, latencyMapping = 0;

    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        auto& pad = sampler.getPad (p);

        for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
        {
            const auto& mapping = pad.mappings[m];

            if (mapping.loadedSample.load() == nullptr)
                continue;

            const float delay = mapping.delay.load();

            if (delay < mostNegative)
            {
                mostNegative = delay;
                latencyPad = p;
                latencyMapping = m;
            }
        }
    }

    const auto latency = (int) (mostNegative * mostNegative * engine.sampleRate);
    KivPerformanceBlock::setLatencySamples (engine.performance, latency);
    engine.latencyPad = latencyPad;
    engine.latencyMapping = latencyMapping;

    if (latency != processor.getLatencySamples())
        processor.setLatencySamples (latency);
}

void KivBlockRenderer::routePads (juce::AudioBuffer<float>& buffer)
{
    const int lastBus = juce::jmax (0, processor.getBusCount (false) - 1);

    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        auto& pad = sampler.getPad (p);
        auto bus = getOutputBusBuffer (processor, buffer, juce::jlimit (0, lastBus, pad.output.load()));
        pad.outputLeft = bus.getWritePointer (0);
        pad.outputRight = bus.getWritePointer (1);
        pad.blockPosition = &samplePosition;
    }

    // The preview's bus is not limited: an out-of-range bus falls back to the main output.
    auto& previewPad = preview.getPad();
    auto bus = getOutputBusBuffer (processor, buffer, previewPad.output.load());
    previewPad.outputLeft = bus.getWritePointer (0);
    previewPad.outputRight = bus.getWritePointer (1);
    previewPad.blockPosition = &samplePosition;
}

void KivBlockRenderer::handleEvent (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();

    if (message.getRawDataSize() < 1)
        return;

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
                noteOn (data1, (float) data2);
            else
                noteOff (data1);
            break;

        case 0x80:
            noteOff (data1);
            break;

        case 0xc0:
            midiProcessor.handleProgramChange (data1, processor.isNonRealtime());
            break;

        case 0xe0:
            engine.performance[KivPerformanceBlock::pitchBendIndex]
                = (float) (data2 * 128 + data1) * 0.000061038882f - 0.5f;
            break;

        default:
            break;
    }
}

void KivBlockRenderer::noteOn (int note, float velocity)
{
    for (auto& group : engine.voiceGroups)
        group->applyVoiceCountChange();

    const bool soloActive = sampler.isAnyPadSolo();

    for (auto& group : engine.voiceGroups)
        group->noteOn (note, (int) velocity, soloActive);

    engine.collectActiveVoices();
}

void KivBlockRenderer::noteOff (int note)
{
    for (auto& group : engine.voiceGroups)
        group->noteOff (note);

    engine.collectActiveVoices();

    for (auto& group : engine.voiceGroups)
        group->applyVoiceCountChange();
}

void KivBlockRenderer::controller (int number, int value)
{
    engine.midiMap.learnController (number);

    const auto* bound = engine.midiMap.getControllerParameterId (number);

    if (bound == nullptr || bound->isEmpty())
        return;

    const auto* id = retarget (*bound);

    if (params.getParameter (*id) == nullptr)
        return;

    midiProcessor.handleControllerValue (*id, (float) value * 0.007874016f, processor.isNonRealtime());
}

// In panel mode a controller bound to a pad or mapping parameter moves that parameter of the
// pad and mapping the editor shows instead.
const juce::String* KivBlockRenderer::retarget (const juce::String& id)
{
    if (! params.panelMidiMode.load())
        return &id;

    const auto& view = sampler.getViewState();
    int pad = 0, mapping = 0;

    if (parseMappingParameterId (id, pad, mapping))
    {
        retargetedId = makeMappingParameterId (id.dropLastCharacters (7), view.selectedPad, view.selectedMapping);
        return &retargetedId;
    }

    if (parsePadParameterId (id, pad))
    {
        retargetedId = makePadParameterId (id.dropLastCharacters (5), view.selectedPad);
        return &retargetedId;
    }

    return &id;
}

void KivBlockRenderer::renderVoices() noexcept
{
    for (auto* voice : engine.activeVoices)
        KivVoiceGroupProcessor::renderVoiceSample (*voice);
}
