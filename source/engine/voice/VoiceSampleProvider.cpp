#include "engine/voice/VoiceSampleProvider.h"

#include "engine/KivPerformanceBlock.h"
#include "engine/dsp/KivDenormals.h"
#include "engine/dsp/KivFastMath.h"
#include "engine/dsp/KivPanLaw.h"
#include "engine/voice/KivEnvelopeEvaluation.h"
#include "engine/voice/KivLayerStages.h"
#include "engine/voice/KivSampleFrames.h"
#include "model/KivLfoSyncRate.h"
#include "model/KivPad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace
{
    using Destination = KivModulationMatrix::Destination;

    constexpr float minimumPitchRatio = 1.0e-4f;
    constexpr float minimumLfoRate = 0.1f;
    // Every stage a layer's EQ can have: five bands of up to eight stages.
    constexpr int maxStagesOfRun = KivLayerEqMemory::numBands * EqFilterSimple<StateVariableFilter>::maxStages;
    // The start delay of "timing" jitter reaches 50 ms at full amount.
    constexpr float timingJitterSeconds = 0.05f;

    float load (const std::atomic<float>& value) noexcept { return value.load (std::memory_order_relaxed); }
    int load (const std::atomic<int>& value) noexcept { return value.load (std::memory_order_relaxed); }

    // The low 32 bits of an address: an identity for the mapping's play cursor and a seed.
    int32_t lowBitsOf (const void* address) noexcept
    {
        return (int32_t) (uint32_t) (uintptr_t) address;
    }
}

// The bands are filled before the EQ is made over them (the EQ sizes its filter table by them).
juce::Array<EqSetting>& VoiceSampleProvider::withLayerBands (juce::Array<EqSetting>& layerBands)
{
    layerBands.insertMultiple (0, EqSetting(), KivMapping::numEqBands);
    return layerBands;
}

VoiceSampleProvider::Seeds VoiceSampleProvider::drawSeeds() noexcept
{
    Seeds seeds;
    seeds.lfo = std::rand();
    seeds.crusher = std::rand();
    seeds.reader = std::rand();
    return seeds;
}

VoiceSampleProvider::VoiceSampleProvider (const float* performanceBlock, LayerEq::Storage eqStorage, const Seeds& seeds)
    : performance (performanceBlock),
      layerId (lowBitsOf (this)),
      lfo (seeds.lfo),
      stream (seeds.reader, seeds.crusher),
      matrix (performanceBlock, lowBitsOf (this)),
      eq (withLayerBands (bands), eqStorage)
{
}

VoiceSampleProvider::~VoiceSampleProvider() = default;

void VoiceSampleProvider::setSampleRate (float sampleRate)
{
    hostRate = sampleRate;
    lfo.setSampleRate (sampleRate);

    for (auto* envelope : { &ampEnvelope, &env1, &env2 })
        envelope->setSampleRate (sampleRate);

    filter.setSampleRate (sampleRate);
    highPass.setSampleRate (sampleRate);
    eq.setSampleRate (sampleRate);
    matrix.setSampleRate (sampleRate);
}

float VoiceSampleProvider::velocityGainFor (int velocityValue, float curve, float intensity) noexcept
{
    const float v = (float) velocityValue / 127.0f;
    float shaped;

    if (curve <= 0.5f)
    {
        shaped = 2.0f * (v * v * v * (0.5f - curve) + curve * v);
    }
    else
    {
        const float w = 1.0f - v;
        shaped = 2.0f * ((curve - 0.5f) * (1.0f - w * w * w) + v * (1.0f - curve));
    }

    return (1.0f - intensity) + intensity * shaped;
}

float VoiceSampleProvider::modulation (int destination) const noexcept
{
    return matrix.hasActiveSlots() ? matrix.getValue (destination) : 0.0f;
}

void VoiceSampleProvider::copyEqBands (const KivMapping& source) noexcept
{
    // The layer plays its own copy, so edits reach the next note and never a sounding one.
    const EqSetting newBand;
    eqInUse = false;

    // Whole edits only: the EQ editor may be moving a band on the message thread right now.
    source.readEqBands (bands.begin(), bands.size(), newBand);

    for (const auto& band : bands)
        eqInUse = eqInUse || (band.enabled && band.on);

    // A band used for the first time in this layer gets its filter now, in memory reserved for it:
    // nothing is allocated. Its pages were normally made resident off the audio thread when the
    // mapping's band was switched on (KivEqPrefaulter); only a band switched on while this note
    // starts, or a pad moved to this voice group a moment ago, can still cost a page fault here.
    eq.buildBandsInUse();
    eq.reset();
}

void VoiceSampleProvider::startLfo (const KivMapping& source, float tempo, float songPosition) noexcept
{
    const float rate = load (source.lforate);
    const bool synced = load (source.lfosync) > 0.5f;
    lfoRateHz = synced ? getLfoSyncRateHz (rate, tempo) : rate * rate * rate * 59.9f + 0.1f;
    lfoWaveform = load (source.lfowaveform);
    lfoDelay = load (source.lfodelay);

    const float phase = load (source.lfophase);

    if (load (source.lfotrigger) >= 0.5f)
        lfo.restart (phase);
    else if (synced && songPosition >= 0.0f)
        lfo.setPhase (tempo / 60.0f * songPosition / lfoRateHz + phase);
    // Otherwise a free-running LFO goes on from where this layer's previous note left it.
}

KivVoiceSampleReader::Region VoiceSampleProvider::regionFor (const KivMapping& source,
                                                             const NoteStart& noteStart) const noexcept
{
    const int length = load (source.length);
    const int s = noteStart.startFrame;
    const int e = noteStart.endFrame;

    // Start and end modulation move within the mapping's own window, inward from either side.
    float window = (float) (frameForFraction (length, load (source.end)) - frameForFraction (length, load (source.start)));
    if (reverse)
        window = -window;

    KivVoiceSampleReader::Region region;
    const float startPosition = std::max (0.0f, (float) (reverse ? e : s) + window * modulation (Destination::sampleStart));
    region.position = (int) std::min ((float) length, startPosition);
    region.endPosition = (reverse ? s : e) - (int) (modulation (Destination::sampleEnd) * window);

    const int loopStart = frameForFraction (length, load (source.loopstart));
    const int loopEnd = frameForFraction (length, load (source.loopend));
    const float loopLength = (float) (loopEnd - loopStart);
    const float startShift = modulation (reverse ? Destination::loopEnd : Destination::loopStart);
    const float endShift = modulation (reverse ? Destination::loopStart : Destination::loopEnd);
    region.loopStart = loopStart + (int) (startShift * loopLength);
    region.loopEnd = loopEnd - (int) (endShift * loopLength);

    if (region.loopStart >= region.loopEnd)
        region.loopStart = region.loopEnd - 1;

    region.loopStart = std::clamp (region.loopStart, 0, length);
    region.loopEnd = std::clamp (region.loopEnd, 0, length);
    region.reverse = reverse;
    region.pingPong = load (source.loopmode) == 1.0f;
    region.isRegionPreview = noteStart.isRegionPreview;
    return region;
}

void VoiceSampleProvider::startEnvelopes (const KivMapping& source) noexcept
{
    ampEnvelope.start (load (source.ampshape), load (source.ampattack) + modulation (Destination::ampAttack),
                       load (source.amphold), load (source.ampdecay) + modulation (Destination::ampDecay),
                       load (source.ampsustain), load (source.amprelease));
    env1.start (load (source.env1shape), load (source.env1attack), load (source.env1hold),
                load (source.env1decay), load (source.env1sustain), load (source.env1release));
    env2.start (load (source.env2shape), load (source.env2attack), load (source.env2hold),
                load (source.env2decay), load (source.env2sustain), load (source.env2release));
}

void VoiceSampleProvider::start (KivPad& newPad, KivMapping& newMapping, const NoteStart& noteStart) noexcept
{
    pad = &newPad;
    mapping = &newMapping;

    velocity = (float) noteStart.velocity / 127.0f;
    velocityGain = velocityGainFor (noteStart.velocity, load (newPad.velocitycurve), load (newMapping.velocityintensity));
    copyEqBands (newMapping);

    note = noteStart.note;
    pitchRatio.clear();
    noteFrequency = 440.0f * KivFastMath::pow2 ((float) (note - 57) / 12.0f);

    // The note's random values and the mapping's modulation ranges.
    matrix.startNote (newMapping, noteStart.alternate);
    randomTiming = noteStart.randomTiming;
    randomAnalog = noteStart.randomAnalog;

    startLfo (newMapping, noteStart.tempo, noteStart.songPosition);

    newMapping.playingVoiceId = layerId;
    reverse = load (newMapping.reversenabled) >= 0.5f;

    // One step of the LFO and one pass with velocity and LFO only: the start positions, the
    // start delay and the amplitude envelope's attack and decay are modulated from this pass.
    const float lfoValue = lfo.nextValue (lfoWaveform, std::max (minimumLfoRate, lfoRateHz), lfoDelay);
    if (matrix.hasActiveSlots())
        matrix.applyModulation (velocity, lfoValue, 0.0f, 0.0f, 0.0f);
    else
        matrix.clearLiveModulation();

    const auto region = regionFor (newMapping, noteStart);

    const float d = load (newMapping.delay);
    const float delaySeconds = randomTiming * timingJitterSeconds + std::abs (d) * d + modulation (Destination::delay);
    delayLength = std::abs (KivPerformanceBlock::latencySamples (performance) + (int) (delaySeconds * hostRate));
    delayCounter = 0;

    const int filterType = load (newMapping.filtertype);
    filterOn = filterType >= 1 && filterType <= 4;
    filterMode = filterOn ? filterType - 1 : KivLayerFilter::lowPass;
    highpassOn = load (newMapping.highpasscutoff) > 0.0f;
    isRegionPreview = noteStart.isRegionPreview;

    startEnvelopes (newMapping);
    stream.start (newMapping, region, (float) load (newMapping.sampleRate), hostRate);
    filter.start (load (newMapping.filtercutoff));
    highPass.reset();

    newMapping.noteOnFlag.store (true);
    newMapping.noteOnFlagTabs.store (true);
    newMapping.sampleChanged.store (false);
}

void VoiceSampleProvider::stepModulation (bool gate) noexcept
{
    // Envelopes and the spline only feed the matrix, and only the sources a slot reads are worth
    // evaluating: their values reach nothing else, and each restarts with the next note. The LFO
    // runs on regardless, so a free-running LFO keeps its phase and random state for the next note.
    float spline = 0.0f, envelope1 = 0.0f, envelope2 = 0.0f;

    if (matrix.hasActiveSlots())
    {
        if (matrix.usesSplineEnvelope())
        {
            const auto& window = truncation.get ({ load (mapping->length), load (mapping->truncatestart),
                                                   load (mapping->truncateend) },
                                                 [] (const TruncationKey& key)
                                                 {
                                                     return FrameWindow { frameForFraction (key.length, key.start),
                                                                          frameForFraction (key.length, key.end) };
                                                 });
            const float x = (float) (stream.getReadPosition() - window.start) / (float) (window.end - window.start);
            spline = evaluateEnvelope (mapping->envelope, x);
        }

        if (matrix.usesEnvelope2())
            envelope2 = env2.nextValue (gate);

        if (matrix.usesEnvelope1())
            envelope1 = env1.nextValue (gate);
    }

    const float rate = std::max (minimumLfoRate, lfoRateHz + modulation (Destination::lfoRate) * 60.0f);

    float lfoValue = 0.0f;

    if (matrix.usesLfo())
        lfoValue = lfo.nextValue (lfoWaveform, rate, lfoDelay);
    else
        lfo.advance (lfoWaveform, rate, lfoDelay);

    if (matrix.hasActiveSlots())
        matrix.computeModulation (velocity, lfoValue, envelope1, envelope2, spline);
}

float VoiceSampleProvider::computePitchRatio (float fineTune, float padPitch, float tune) noexcept
{
    // Semitones around the note: pad pitch +-24, fine tune +-0.5, whole-semitone tune +-48, the
    // tune modulation and the note's analog drift. The power of two is paid only when one of
    // the settings moved.
    return pitchRatio.get ({ fineTune, padPitch, tune, modulation (Destination::tune) },
                           [this] (const std::array<float, 4>& key)
                           {
                               const float semitones = (float) note - 24.5f + key[0] + 48.0f * key[1] + key[3] + randomAnalog
                                                       + std::nearbyint (96.0f * key[2] - 48.0f);

                               return std::max (minimumPitchRatio, 440.0f * KivFastMath::pow2 (semitones / 12.0f - 4.75f) / noteFrequency);
                           });
}

VoiceSampleProvider::Routing VoiceSampleProvider::routingOf (const KivMapping& source) noexcept
{
    return { load (source.outputmode), load (source.channelswitch) > 0.5f, load (source.mono) };
}

bool VoiceSampleProvider::isStraight (const Routing& routing) noexcept
{
    // What routeChannels leaves as it is.
    return routing.outputMode != 1 && routing.outputMode != 2 && ! routing.swap && routing.width == 1.0f;
}

void VoiceSampleProvider::routeChannels (float& left, float& right, const Routing& routing) noexcept
{
    switch (routing.outputMode)
    {
        case 2: left = right; return;
        case 1: right = left; return;
        default: break;
    }

    if (routing.swap)
        std::swap (left, right);

    const float width = routing.width;
    if (width != 1.0f)
    {
        const float mid = (1.0f - width) * (left + right) * 0.5f;
        left = width * left + mid;
        right = width * right + mid;
    }
}

const VoiceSampleProvider::FadeWindow* VoiceSampleProvider::fadeWindowForRun() noexcept
{
    const float fadeIn = load (mapping->fadein);
    const float fadeOut = load (mapping->fadeout);

    if (isRegionPreview || (fadeIn <= 0.0f && fadeOut <= 0.0f))
        return nullptr;

    return &fadeWindow.get ({ load (mapping->length), load (mapping->start), load (mapping->end), fadeIn, fadeOut },
                            [] (const FadeKey& key)
                            {
                                const int s = frameForFraction (key.length, key.start);
                                const int e = frameForFraction (key.length, key.end);
                                const float width = (float) (e - s);
                                return FadeWindow { s, e, (int) (key.fadeIn * 0.5f * width),
                                                    (int) (key.fadeOut * 0.5f * width) };
                            });
}

float VoiceSampleProvider::fadeGain (const FadeWindow* window, int readPosition) noexcept
{
    if (window == nullptr)
        return 1.0f;

    float in = 1.0f;
    if (window->inLength >= 1 && readPosition - window->start < window->inLength)
        in = std::clamp ((float) (readPosition - window->start) / (float) window->inLength, 0.0f, 1.0f);

    float out = 1.0f;
    if (window->outLength >= 1 && window->end - readPosition < window->outLength)
        out = std::clamp ((float) (window->end - readPosition) / (float) window->outLength, 0.0f, 1.0f);

    return in * out;
}

const KivPanLaw::Gains& VoiceSampleProvider::panFor (float panSetting, float panModulation) noexcept
{
    return panGains.get ({ panSetting, panModulation },
                         [] (const std::array<float, 2>& key)
                         {
                             return KivPanLaw::gainsFor (std::clamp (key[0] + 0.5f * key[1], 0.0f, 1.0f));
                         });
}

float VoiceSampleProvider::gainFor (float volumeSetting, bool inverted, float volumeModulation) noexcept
{
    const float level = std::max (0.0f, volumeSetting + volumeModulation);
    const float gain = (2.0f * level) * (2.0f * level);
    return inverted ? -gain : gain;
}

bool VoiceSampleProvider::render (float& sumLeft, float& sumRight, bool gate)
{
    return renderRun (&sumLeft, &sumRight, 1, gate) == 0;
}

int VoiceSampleProvider::renderRun (float* sumLeft, float* sumRight, int n, bool gate)
{
    if (mapping == nullptr)
        return 0;

    // The settings of the run, read once: a change reaches the layer at its next run, which
    // starts at the next event or block.
    if (load (mapping->length) == 0)
        return 0;

    const auto streamSettings = stream.settingsOf (*pad);
    const bool normalize = load (mapping->normalizesample) >= 0.5f;
    const float normalizeGain = load (mapping->normalizeGain);
    const float resonanceSetting = load (mapping->filterresonance);
    const float cutoffSetting = load (mapping->filtercutoff);
    const float drive = load (mapping->filterdrive) * 1.8f + 0.1f;
    const float highpassCutoff = load (mapping->highpasscutoff);
    const auto routing = routingOf (*mapping);
    const float panSetting = load (mapping->pan);
    const float volumeSetting = load (mapping->volume);
    const bool inverted = load (mapping->_phase) >= 0.5f;
    const float fineTune = load (mapping->finetune), padPitch = load (pad->pitch), tune = load (mapping->tune);
    const FadeWindow* window = fadeWindowForRun();
    const bool modulated = matrix.hasActiveSlots();
    const bool eqSettled = eqInUse && eq.prepareRun();
    const float lfoRate = std::max (minimumLfoRate, lfoRateHz);

    // Without a matrix slot nothing moves the pitch, the pan or the level within a run (every
    // destination reads 0), so they are worked out once here instead of per sample: the same
    // functions of the same keys, so the same values.
    const float steadyPitchRatio = modulated ? 0.0f : computePitchRatio (fineTune, padPitch, tune);
    const KivPanLaw::Gains steadyPan = modulated ? KivPanLaw::Gains {} : panFor (panSetting, 0.0f);
    const float steadyGain = modulated ? 0.0f : gainFor (volumeSetting, inverted, 0.0f);

    // The play cursor is shown once per run, at the last position the run played.
    const bool showsCursor = mapping->playingVoiceId == layerId;
    int shownPosition = -1;
    int i = 0;

    KivVoiceSampleReader::PlainSource plainSource;
    const bool plain = ! modulated && ! filterOn && ! highpassOn && ! eqInUse && window == nullptr
                       && isStraight (routing) && stream.playsPlain (streamSettings, plainSource);

    if (plain)
    {
        const PlainRun run { plainSource, steadyPitchRatio, steadyPan, steadyGain, normalizeGain, showsCursor };
        const bool looping = stream.isLooping (streamSettings);

        if (looping)
            i = normalize ? renderPlainRun<true, true> (sumLeft, sumRight, n, gate, run, shownPosition)
                          : renderPlainRun<true, false> (sumLeft, sumRight, n, gate, run, shownPosition);
        else
            i = normalize ? renderPlainRun<false, true> (sumLeft, sumRight, n, gate, run, shownPosition)
                          : renderPlainRun<false, false> (sumLeft, sumRight, n, gate, run, shownPosition);

        // The general loop below then has nothing left to do.
        n = i;
    }
    else if (! (modulated && matrix.usesSplineEnvelope()))
    {
        // The spline envelope reads the play position of the frame before, so a run that
        // modulates with it stays frame by frame, below.
        const StagedRun run { streamSettings, normalize, normalizeGain, cutoffSetting, resonanceSetting, drive,
                              highpassCutoff, routing, panSetting, volumeSetting, inverted, window, modulated,
                              eqSettled, fineTune, padPitch, tune, steadyPitchRatio, steadyPan, steadyGain,
                              lfoRate, showsCursor };
        i = renderStagedRun (sumLeft, sumRight, n, gate, run, shownPosition);
        n = i;
    }

    for (; i < n; ++i)
    {
        if (ampEnvelope.isOff())
            break;

        if (delayCounter < delayLength)
        {
            ++delayCounter;
            continue;
        }

        // Without a matrix slot the LFO only moves on (for the next note); that much is done
        // here, without the call.
        if (modulated)
            stepModulation (gate);
        else
            lfo.advance (lfoWaveform, lfoRate, lfoDelay);

        float left, right;
        const float pitch = modulated ? computePitchRatio (fineTune, padPitch, tune) : steadyPitchRatio;
        if (! stream.next (left, right, streamSettings, pitch))
        {
            // The reader has cleared the cursor.
            shownPosition = -1;
            break;
        }

        if (normalize)
        {
            left *= normalizeGain;
            right *= normalizeGain;
        }

        if (filterOn)
        {
            const float resonance = std::clamp (resonanceSetting + modulation (Destination::resonance), 0.0f, 1.0f);
            filter.process (left, right, filterMode, cutoffSetting, modulation (Destination::cutoff), resonance, drive);
        }
        else
        {
            filter.releaseComb();
        }

        if (highpassOn)
            highPass.process (left, right, highpassCutoff);

        if (eqSettled)
            eq.template processSample<true> (left, right);
        else if (eqInUse)
            eq.processSample (left, right);

        routeChannels (left, right, routing);

        const KivPanLaw::Gains pan = modulated ? panFor (panSetting, modulation (Destination::pan)) : steadyPan;

        const int readPosition = stream.getReadPosition();
        const float fade = fadeGain (window, readPosition) * velocityGain;

        const float gain = modulated ? gainFor (volumeSetting, inverted, modulation (Destination::volume)) : steadyGain;

        const float amplitude = ampEnvelope.nextValue (gate);
        if (ampEnvelope.isOff())
            matrix.clearLiveModulation();

        sumLeft[i] += KivDenormals::flush (left * (pan.left * amplitude * fade * gain));
        sumRight[i] += KivDenormals::flush (right * (pan.right * amplitude * fade * gain));

        if (showsCursor)
            shownPosition = readPosition;
    }

    // Only the editor's play cursor reads the position, and nothing is published through it: a
    // relaxed store (a plain move) is enough.
    if (shownPosition >= 0)
        mapping->playPosition.store (shownPosition, std::memory_order_relaxed);

    // So are the live modulation values (unless the amplitude envelope has cleared them since).
    matrix.publishDisplay();
    return i;
}

template <bool normalize>
void VoiceSampleProvider::addHeldSpan (float* sumLeft, float* sumRight, const float* left, const float* right, int count,
                                       float normalizeGain, float heldLeft, float heldRight) noexcept
{
    // Per frame as the held loop forms it: (frame + 0) [x normalisation] x held gain, flushed,
    // added to the sum; four frames to a vector.
    using Lanes = KivDenormals::Lanes;
    const Lanes gainLeft { heldLeft, heldLeft, heldLeft, heldLeft };
    const Lanes gainRight { heldRight, heldRight, heldRight, heldRight };
    const Lanes normalizing { normalizeGain, normalizeGain, normalizeGain, normalizeGain };
    int k = 0;

    for (; k + 4 <= count; k += 4)
    {
        Lanes l, r, sl, sr;
        __builtin_memcpy (&l, left + k, sizeof (l));
        __builtin_memcpy (&r, right + k, sizeof (r));
        __builtin_memcpy (&sl, sumLeft + k, sizeof (sl));
        __builtin_memcpy (&sr, sumRight + k, sizeof (sr));
        l += 0.0f;
        r += 0.0f;

        if constexpr (normalize)
        {
            l *= normalizing;
            r *= normalizing;
        }

        sl += KivDenormals::flush (l * gainLeft);
        sr += KivDenormals::flush (r * gainRight);
        __builtin_memcpy (sumLeft + k, &sl, sizeof (sl));
        __builtin_memcpy (sumRight + k, &sr, sizeof (sr));
    }

    for (; k < count; ++k)
    {
        float l = left[k] + 0.0f, r = right[k] + 0.0f;

        if constexpr (normalize)
        {
            l *= normalizeGain;
            r *= normalizeGain;
        }

        sumLeft[k] += KivDenormals::flush (l * heldLeft);
        sumRight[k] += KivDenormals::flush (r * heldRight);
    }
}

template <bool looping, bool normalize>
int VoiceSampleProvider::renderPlainRun (float* sumLeft, float* sumRight, int n, bool gate, const PlainRun& run,
                                         int& shownPosition) noexcept
{
    // The loop of renderRun with every stage off, step for step: a sample that finds the
    // amplitude envelope off ends the run; the start delay counts first (the envelope stands
    // still meanwhile); the LFO steps on every later sample, up to and including the one on
    // which the sample ends. Nothing in the run reads the LFO, so it is only stepped (see below).
    // The products keep renderRun's order, so the sums are bit for bit the same.
    if (ampEnvelope.isOff())
        return 0;

    int i = std::clamp (delayLength - delayCounter, 0, n);
    delayCounter += i;

    if (i == n)
        return n;

    const float panLeft = run.pan.left, panRight = run.pan.right;
    const float fade = velocityGain;
    const float gain = run.gain;
    const float normalizeGain = run.normalizeGain;
    bool stopped = false;
    int lastPosition = -1;
    // A local copy, so the compiler need not assume the output stores change it.
    auto envelope = ampEnvelope;
    // A held note in its sustain stage stays there at the sustain level for the whole run: each
    // step would only store that level again.
    const bool sustained = gate && envelope.stage == KivAdsrEnvelope::sustainStage;
    const float sustainLevel = envelope.sustain;

    // Nothing in the run reads the LFO. When it only moves its phase, its steps are taken frame
    // by frame inside the loop, where their chain of additions overlaps the frames' work; else
    // all of them after the loop.
    const float lfoRate = std::max (minimumLfoRate, lfoRateHz);
    const bool lfoSteady = lfo.isSteady (lfoWaveform, lfoDelay);
    const float lfoIncrement = lfo.steadyIncrement (lfoRate);
    float lfoPhase = lfo.phase;

    const int first = i;
    bool ended = false;
    int played = 0;

    const auto play = [&] (auto sustainedRun) noexcept
    {
        constexpr bool held = decltype (sustainedRun)::value;
        // The products of the sustained level are those every frame would form, in the same
        // order: ((pan x level) x fade) x gain.
        const float heldLeft = panLeft * sustainLevel * fade * gain;
        const float heldRight = panRight * sustainLevel * fade * gain;

        auto frame = [&] (float left, float right, int readPosition) noexcept
        {
            if (normalize)
            {
                left *= normalizeGain;
                right *= normalizeGain;
            }

            if (lfoSteady)
                lfoPhase = KivLfo::steadyStep (lfoPhase, lfoIncrement);

            if constexpr (held)
            {
                sumLeft[i] += KivDenormals::flush (left * heldLeft);
                sumRight[i] += KivDenormals::flush (right * heldRight);
                lastPosition = readPosition;
                ++i;
                return true;
            }
            else
            {
                const float amplitude = envelope.nextValue (gate);

                sumLeft[i] += KivDenormals::flush (left * (panLeft * amplitude * fade * gain));
                sumRight[i] += KivDenormals::flush (right * (panRight * amplitude * fade * gain));
                lastPosition = readPosition;
                ++i;

                if (envelope.isOff())
                {
                    stopped = true;
                    return false;
                }

                return true;
            }
        };

        if constexpr (held && ! looping)
        {
            // Stretches of the sample at the output rate are added as they stand, four frames at a
            // time: the same products and sums, lane by lane, and the LFO's steps in one go.
            auto span = [&] (const float* left, const float* right, int count, int readPosition) noexcept
            {
                addHeldSpan<normalize> (sumLeft + i, sumRight + i, left, right, count, normalizeGain, heldLeft, heldRight);

                if (lfoSteady)
                    lfoPhase = KivLfo::steadySteps (lfoPhase, lfoIncrement, count);

                lastPosition = readPosition;
                i += count;
            };

            return stream.playPlainSpans (n - first, run.source, run.pitchRatio, ended, frame, span);
        }
        else
        {
            return stream.playPlain<looping> (n - first, run.source, run.pitchRatio, ended, frame);
        }
    };

    played = sustained ? play (std::true_type {}) : play (std::false_type {});

    if (sustained && played > 0)
        envelope.value = sustainLevel;

    ampEnvelope = envelope;

    if (played > 0)
        filter.releaseComb();

    if (stopped)
        matrix.clearLiveModulation();

    // The sample on which the stream ended took its LFO step as well.
    const int lfoSteps = played + (ended ? 1 : 0);

    if (lfoSteady)
    {
        if (ended)
            lfoPhase = KivLfo::steadyStep (lfoPhase, lfoIncrement);

        lfo.endSteadySteps (lfoPhase, lfoSteps);
    }
    else
    {
        lfo.advanceSteps (lfoSteps, lfoWaveform, lfoRate, lfoDelay);
    }

    // The reader has cleared the cursor where the sample ended.
    shownPosition = run.showsCursor && ! ended ? lastPosition : -1;
    return i;
}

int VoiceSampleProvider::renderStagedRun (float* sumLeft, float* sumRight, int n, bool gate, const StagedRun& run,
                                          int& shownPosition) noexcept
{
    // As renderRun's loop: a sample that finds the amplitude envelope off ends the run, and the
    // start delay counts first.
    if (ampEnvelope.isOff())
        return 0;

    int i = std::clamp (delayLength - delayCounter, 0, n);
    delayCounter += i;

    while (i < n)
    {
        bool finished = false;
        i += renderStagedChunk (sumLeft + i, sumRight + i, std::min (n - i, stagedChunk), gate, run, shownPosition,
                                finished);

        if (finished)
            break;
    }

    return i;
}

int VoiceSampleProvider::renderStagedChunk (float* sumLeft, float* sumRight, int n, bool gate, const StagedRun& run,
                                            int& shownPosition, bool& finished) noexcept
{
    // The amplitude envelope depends on nothing else in the loop: its values come first, on a
    // copy, up to and including the frame on which it turns off (the last frame rendered).
    std::array<float, stagedChunk> amplitude;
    auto envelope = ampEnvelope;
    int count = 0;
    bool envelopeEnds = false;

    while (count < n)
    {
        amplitude[(size_t) count++] = envelope.nextValue (gate);

        if (envelope.isOff())
        {
            envelopeEnds = true;
            break;
        }
    }

    // The modulation pass and the sample, frame by frame (the pitch follows the modulation). A
    // frame on which the sample ends has taken its modulation step and renders nothing.
    std::array<float, stagedChunk> left, right, cutoffModulation, resonance, panModulation, volumeModulation;
    std::array<int, stagedChunk> position;
    const bool modulated = run.modulated;
    const bool filtered = filterOn;
    int played = 0;
    bool ended = false;

    const auto keepModulation = [&] (size_t k) noexcept
    {
        if (modulated)
        {
            cutoffModulation[k] = matrix.getValue (Destination::cutoff);
            resonance[k] = std::clamp (run.resonance + matrix.getValue (Destination::resonance), 0.0f, 1.0f);
            panModulation[k] = matrix.getValue (Destination::pan);
            volumeModulation[k] = matrix.getValue (Destination::volume);
        }
        else if (filtered)
        {
            cutoffModulation[k] = 0.0f;
            resonance[k] = std::clamp (run.resonance + 0.0f, 0.0f, 1.0f);
        }
    };

    KivVoiceSampleReader::PlainSource source;
    const bool steady = modulated && matrix.isSteadyWithinRun();

    if ((! modulated || steady || ! matrix.modulates (Destination::tune)) && stream.playsPlainWithCrusher (run.stream, source))
    {
        // The pitch holds for the chunk, so the sample does not depend on the modulation: the
        // sample's frames come first, in a loop of their own, then the modulation steps of the
        // frames played and of the frame on which the sample ended. When no slot moves the
        // pitch, the tune value before the chunk's first pass is 0 as after any; a steady matrix
        // takes that first pass (there is always one) before the pitch is worked out.
        if (steady)
            stepModulation (gate);

        const float pitch = modulated ? computePitchRatio (run.fineTune, run.padPitch, run.tune) : run.pitchRatio;
        size_t at = 0;

        auto frame = [&] (float l, float r, int readPosition) noexcept
        {
            left[at] = l;
            right[at] = r;
            position[at] = readPosition;
            ++at;
            return true;
        };

        const bool looping = stream.isLooping (run.stream);
        const auto* settings = &run.stream;

        if (run.stream.crush)
            played = looping ? stream.playPlain<true, true> (count, source, pitch, ended, frame, settings)
                             : stream.playPlain<false, true> (count, source, pitch, ended, frame, settings);
        else
            played = looping ? stream.playPlain<true, false> (count, source, pitch, ended, frame)
                             : stream.playPlain<false, false> (count, source, pitch, ended, frame);

        const int steps = played + (ended ? 1 : 0);

        if (steady)
        {
            // The later passes give the first one's values again: only the display values move,
            // and the LFO, which no slot reads, steps on at the rate those values give.
            const float rate = std::max (minimumLfoRate, lfoRateHz + modulation (Destination::lfoRate) * 60.0f);
            lfo.advanceSteps (steps - 1, lfoWaveform, rate, lfoDelay);
            matrix.repeatLastPass (steps - 1);

            for (int k = 0; k < played; ++k)
                keepModulation ((size_t) k);
        }
        else
        {
            for (int k = 0; k < steps; ++k)
            {
                if (modulated)
                    stepModulation (gate);

                if (k < played)
                    keepModulation ((size_t) k);
            }
        }
    }
    else
    {
        for (; played < count; ++played)
        {
            const auto k = (size_t) played;

            if (modulated)
                stepModulation (gate);

            const float pitch = modulated ? computePitchRatio (run.fineTune, run.padPitch, run.tune) : run.pitchRatio;

            if (! stream.next (left[k], right[k], run.stream, pitch))
            {
                ended = true;
                break;
            }

            position[k] = stream.getReadPosition();
            keepModulation (k);
        }
    }

    // Without a matrix slot nothing in the run reads the LFO; it takes its steps (the frame on
    // which the sample ended included) together.
    if (! modulated)
        lfo.advanceSteps (played + (ended ? 1 : 0), lfoWaveform, run.lfoRate, lfoDelay);

    if (ended)
    {
        // The envelope stepped only on the frames rendered (it cannot have turned off on them:
        // it does so only on the last frame it was asked for).
        envelope = ampEnvelope;
        for (int k = 0; k < played; ++k)
            envelope.nextValue (gate);

        envelopeEnds = false;
    }

    ampEnvelope = envelope;

    if (envelopeEnds)
        matrix.clearLiveModulation();

    if (run.normalize)
    {
        for (int k = 0; k < played; ++k)
        {
            left[(size_t) k] *= run.normalizeGain;
            right[(size_t) k] *= run.normalizeGain;
        }
    }

    // The filter, the high-pass and a settled EQ's stages share one loop over the chunk (the comb
    // filter keeps its own frame path, an EQ band still fading in or set to one channel its own
    // run): the frames are those of the stages run one after the other.
    std::array<StateVariableFilter*, maxStagesOfRun> eqStages;
    const int numEqStages = run.eqSettled ? eq.stagesOfSettledRun (eqStages.data(), maxStagesOfRun) : -1;
    const bool combFilter = filtered && filterMode == KivLayerFilter::comb;

    if (combFilter)
        filter.processRun (left.data(), right.data(), played, filterMode, run.cutoff, cutoffModulation.data(),
                           resonance.data(), run.drive);
    else if (! filtered && played > 0)
        filter.releaseComb();

    KivLayerStages::Filter filterStage;
    if (filtered && ! combFilter)
        filterStage = { &filter, filterMode, run.cutoff, cutoffModulation.data(), resonance.data(), run.drive };

    KivLayerStages::HighPass highPassStage;
    if (highpassOn)
        highPassStage = { &highPass, run.highpassCutoff };

    KivLayerStages::process (left.data(), right.data(), played, filterStage, highPassStage, eqStages.data(),
                             std::max (0, numEqStages));

    if (numEqStages < 0)
    {
        if (run.eqSettled)
            eq.template processRun<true> (left.data(), right.data(), played);
        else if (eqInUse)
            eq.processRun (left.data(), right.data(), played);
    }

    if (! isStraight (run.routing))
        for (int k = 0; k < played; ++k)
            routeChannels (left[(size_t) k], right[(size_t) k], run.routing);

    const auto addFrame = [&] (int k, const KivPanLaw::Gains& pan, float gain) noexcept
    {
        const auto at = (size_t) k;
        const float fade = fadeGain (run.window, position[at]) * velocityGain;
        const float level = amplitude[at];

        sumLeft[k] += KivDenormals::flush (left[at] * (pan.left * level * fade * gain));
        sumRight[k] += KivDenormals::flush (right[at] * (pan.right * level * fade * gain));
    };

    if (modulated && ! steady)
    {
        for (int k = 0; k < played; ++k)
            addFrame (k, panFor (run.panSetting, panModulation[(size_t) k]),
                      gainFor (run.volumeSetting, run.inverted, volumeModulation[(size_t) k]));
    }
    else if (played > 0)
    {
        // The pan and the level hold for the chunk (every frame's modulation values are those of
        // the first).
        const KivPanLaw::Gains pan = modulated ? panFor (run.panSetting, panModulation[0]) : run.pan;
        const float gain = modulated ? gainFor (run.volumeSetting, run.inverted, volumeModulation[0]) : run.gain;

        for (int k = 0; k < played; ++k)
            addFrame (k, pan, gain);
    }

    // The reader has cleared the cursor where the sample ended.
    if (ended)
        shownPosition = -1;
    else if (run.showsCursor && played > 0)
        shownPosition = position[(size_t) played - 1];

    finished = ended || envelopeEnds;
    return played;
}

void VoiceSampleProvider::stepFinished (int count, bool gate)
{
    float discardLeft = 0.0f, discardRight = 0.0f;

    for (int i = 0; i < count; ++i)
        render (discardLeft, discardRight, gate);
}
