/*
 * Plays one voice layer of a pad's mapping. start turns the pad, mapping and note into per-note
 * state: velocity gain, a private EQ copy, the LFO, one modulation pass from velocity and LFO, the
 * sample region, the start delay, the filter choices, the envelopes and the sample stream. render
 * then runs once per output frame. After the delay it steps modulation, takes a frame from the
 * stream at the current pitch ratio, filters, equalizes, routes, pans and scales it, and adds it
 * to the sums. It returns true once the layer has ended. All other mapping settings are read live
 * each frame.
 */
#include "engine/VoiceSampleProvider.h"

#include "engine/KivDenormals.h"
#include "engine/KivEnvelopeEvaluation.h"
#include "engine/KivFastMath.h"
#include "engine/KivPerformanceBlock.h"
#include "engine/KivSampleFrames.h"
#include "model/KivLfoSyncRate.h"
#include "model/KivPad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
    using Destination = KivModulationMatrix::Destination;

    constexpr float minimumPitchRatio = 1.0e-4f;
    constexpr float minimumLfoRate = 0.1f;
    // The start delay of "timing" jitter reaches 50 ms at full amount.
    constexpr float timingJitterSeconds = 0.05f;

    // Relaxed loads suffice because each setting is read on its own, with no ordering against
    // other fields.
    float load (const std::atomic<float>& value) noexcept { return value.load (std::memory_order_relaxed); }
    int load (const std::atomic<int>& value) noexcept { return value.load (std::memory_order_relaxed); }

    // The low 32 bits of an address: an identity for the mapping's play cursor and a seed.
    int32_t lowBitsOf (const void* address) noexcept
    {
        return (int32_t) (uint32_t) (uintptr_t) address;
    }
}

VoiceSampleProvider::VoiceSampleProvider (const float* performanceBlock)
    : performance (performanceBlock),
      layerId (lowBitsOf (this)),
      matrix (performanceBlock, lowBitsOf (this)),
      lfo (std::rand()),
      stream (std::rand(), std::rand())
{
    // The bands are created before the EQ is built and are never resized, because the EQ's filters
    // refer to them.
    bands.insertMultiple (0, EqSetting(), KivMapping::numEqBands);
    eq = std::make_unique<LayerEq> (bands);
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
    eq->setSampleRate (sampleRate);
    matrix.setSampleRate (sampleRate);
}

float VoiceSampleProvider::velocityGainFor (int velocityValue, float curve, float intensity) noexcept
{
    // curve 0 gives v cubed, 0.5 gives v, and 1 gives 1-(1-v)^3, with values in between blending
    // these. intensity mixes from a flat 1 to the shaped value. For v 0.5, curve 0 and intensity
    // 0.5, the result is 0.5 + 0.5*0.125 = 0.5625.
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
    // Returns 0 whenever the matrix has no active slots, so callers can add the result
    // unconditionally.
    return matrix.hasActiveSlots() ? matrix.getValue (destination) : 0.0f;
}

void VoiceSampleProvider::copyEqBands (const KivMapping& source) noexcept
{
    // The layer plays its own copy, so edits reach the next note and never a sounding one.
    const EqSetting newBand;
    // eqInUse is true when any band is enabled and on, which lets render skip the EQ entirely.
    // Bands beyond the mapping's list take default settings. The reset drops the previous note's
    // filter state.
    eqInUse = false;

    for (int i = 0; i < bands.size(); ++i)
    {
        auto& band = bands.getReference (i);
        band.copySettingsFrom (i < source.eqBands.size() ? source.eqBands.getReference (i) : newBand);
        eqInUse = eqInUse || (band.enabled && band.on);
    }

    eq->reset();
}

void VoiceSampleProvider::startLfo (const KivMapping& source, float tempo, float songPosition) noexcept
{
    const float rate = load (source.lforate);
    const bool synced = load (source.lfosync) > 0.5f;
    // Unsynced rates map 0..1 cubically onto 0.1..60 Hz; for example, 0.5 gives about 7.59 Hz.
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
    // When reversed, the two loop destinations swap edges. Shifts are fractions of the loop
    // length: the start shift moves the start up and the end shift moves the end down.
    const float startShift = modulation (reverse ? Destination::loopEnd : Destination::loopStart);
    const float endShift = modulation (reverse ? Destination::loopStart : Destination::loopEnd);
    region.loopStart = loopStart + (int) (startShift * loopLength);
    region.loopEnd = loopEnd - (int) (endShift * loopLength);

    // A crossed or empty loop is made one frame long, below its end, before both edges are clamped
    // into the sample.
    if (region.loopStart >= region.loopEnd)
        region.loopStart = region.loopEnd - 1;

    region.loopStart = std::clamp (region.loopStart, 0, length);
    region.loopEnd = std::clamp (region.loopEnd, 0, length);
    region.reverse = reverse;
    // Only a loopmode of exactly 1 selects ping-pong.
    region.pingPong = load (source.loopmode) == 1.0f;
    region.isRegionPreview = noteStart.isRegionPreview;
    return region;
}

void VoiceSampleProvider::startEnvelopes (const KivMapping& source) noexcept
{
    // Only the amplitude envelope's attack and decay take modulation, and that comes from the
    // start pass.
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
    // Note 57 gives 440 Hz and note 69 gives 880 Hz; computePitchRatio divides by this frequency.
    noteFrequency = 440.0f * KivFastMath::pow2 ((float) (note - 57) / 12.0f);

    // The note's random values and the mapping's modulation ranges.
    matrix.startNote (newMapping, noteStart.alternate);
    randomTiming = noteStart.randomTiming;
    randomAnalog = noteStart.randomAnalog;

    startLfo (newMapping, noteStart.tempo, noteStart.songPosition);

    // The newest layer on the mapping claims its play cursor, and render updates playPosition only
    // while this layer still holds it.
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
    // The delay setting enters squared with its sign kept: 0.5 adds 0.25 s and -0.5 removes 0.25
    // s. The frame count includes the block's latency and is taken as a magnitude, so a total of
    // -0.25 s at 48000 Hz with no latency waits 12000 frames.
    const float delaySeconds = randomTiming * timingJitterSeconds + std::abs (d) * d + modulation (Destination::delay);
    delayLength = std::abs (KivPerformanceBlock::latencySamples (performance) + (int) (delaySeconds * hostRate));
    delayCounter = 0;

    const int filterType = load (newMapping.filtertype);
    // Filter types 1..4 switch the filter on with mode type - 1. Any other value leaves it off,
    // with a fixed default mode.
    filterOn = filterType >= 1 && filterType <= 4;
    filterMode = filterOn ? filterType - 1 : KivLayerFilter::lowPass;
    // The high-pass runs only when its cutoff is above 0.
    highpassOn = load (newMapping.highpasscutoff) > 0.0f;
    isRegionPreview = noteStart.isRegionPreview;

    startEnvelopes (newMapping);
    stream.start (newMapping, region, (float) load (newMapping.sampleRate), hostRate);
    filter.start (load (newMapping.filtercutoff));
    highPass.reset();

    // sampleChanged is cleared last, after the stream has started on the current sample. The
    // reader ends a note whenever this flag is set.
    newMapping.noteOnFlag.store (true);
    newMapping.sampleChanged.store (false);
}

void VoiceSampleProvider::stepModulation (bool gate) noexcept
{
    // Envelopes and the spline only feed the matrix; the LFO runs on regardless, so a
    // free-running LFO keeps its phase for the next note.
    float spline = 0.0f, envelope1 = 0.0f, envelope2 = 0.0f;

    if (matrix.hasActiveSlots())
    {
        const int length = load (mapping->length);
        const int truncateStart = frameForFraction (length, load (mapping->truncatestart));
        const int truncateEnd = frameForFraction (length, load (mapping->truncateend));
        // x places the read position between the truncate frames, 0 at the start and 1 at the end,
        // for evaluating the spline.
        const float x = (float) (stream.getReadPosition() - truncateStart) / (float) (truncateEnd - truncateStart);
        spline = evaluateEnvelope (mapping->envelope, x);
        envelope2 = env2.nextValue (gate);
        envelope1 = env1.nextValue (gate);
    }

    // lfoRate modulation adds 60 Hz per unit, and the result never drops below 0.1 Hz.
    const float rate = std::max (minimumLfoRate, lfoRateHz + modulation (Destination::lfoRate) * 60.0f);
    const float lfoValue = lfo.nextValue (lfoWaveform, rate, lfoDelay);

    if (matrix.hasActiveSlots())
        matrix.applyModulation (velocity, lfoValue, envelope1, envelope2, spline);
}

float VoiceSampleProvider::computePitchRatio() const noexcept
{
    // Semitones around the note: pad pitch +-24, fine tune +-0.5, whole-semitone tune +-48, the
    // tune modulation and the note's analog drift.
    const float semitones = (float) note - 24.5f + load (mapping->finetune) + 48.0f * load (pad->pitch)
                            + modulation (Destination::tune) + randomAnalog
                            + std::nearbyint (96.0f * load (mapping->tune) - 48.0f);

    // The floor keeps the ratio positive even when semitones are pushed far down.
    return std::max (minimumPitchRatio, 440.0f * KivFastMath::pow2 (semitones / 12.0f - 4.75f) / noteFrequency);
}

void VoiceSampleProvider::routeChannels (float& left, float& right) const noexcept
{
    // outputmode 2 plays the right channel on both sides and 1 plays the left. Any other value
    // keeps stereo, which is then swapped and narrowed by its own settings.
    switch (load (mapping->outputmode))
    {
        case 2: left = right; return;
        case 1: right = left; return;
        default: break;
    }

    if (load (mapping->channelswitch) > 0.5f)
        std::swap (left, right);

    const float width = load (mapping->mono);
    if (width != 1.0f)
    {
        // A width of 1 keeps the pair unchanged, while 0 gives both sides (L+R)/2.
        const float mid = (1.0f - width) * (left + right) * 0.5f;
        left = width * left + mid;
        right = width * right + mid;
    }
}

float VoiceSampleProvider::fadeGain (int readPosition) const noexcept
{
    const float fadeIn = load (mapping->fadein);
    const float fadeOut = load (mapping->fadeout);

    if (isRegionPreview || (fadeIn <= 0.0f && fadeOut <= 0.0f))
        return 1.0f;

    const int length = load (mapping->length);
    const int s = frameForFraction (length, load (mapping->start));
    const int e = frameForFraction (length, load (mapping->end));
    const int window = e - s;
    // Each fade covers up to half the window. A window of 1000 with fadein 0.2 makes a 100-frame
    // fade-in, so 50 frames past the start plays at 0.5.
    const int fadeInLength = (int) (fadeIn * 0.5f * (float) window);
    const int fadeOutLength = (int) (fadeOut * 0.5f * (float) window);

    float in = 1.0f;
    if (fadeInLength >= 1 && readPosition - s < fadeInLength)
        in = std::clamp ((float) (readPosition - s) / (float) fadeInLength, 0.0f, 1.0f);

    float out = 1.0f;
    if (fadeOutLength >= 1 && e - readPosition < fadeOutLength)
        out = std::clamp ((float) (e - readPosition) / (float) fadeOutLength, 0.0f, 1.0f);

    return in * out;
}

bool VoiceSampleProvider::render (float& sumLeft, float& sumRight, bool gate)
{
    // Returns true, adding nothing, when there is no mapping, the sample is empty or the amplitude
    // envelope has finished.
    if (mapping == nullptr || load (mapping->length) == 0 || ampEnvelope.isOff())
        return true;

    if (delayCounter < delayLength)
    {
        // During the start delay the layer only counts frames; it does no modulation step, reads
        // nothing and adds nothing to the sums.
        ++delayCounter;
        return false;
    }

    stepModulation (gate);

    float left, right;
    // An ended stream ends the layer.
    if (! stream.next (left, right, *pad, computePitchRatio()))
        return true;

    if (load (mapping->normalizesample) >= 0.5f)
    {
        const float gain = load (mapping->normalizeGain);
        left *= gain;
        right *= gain;
    }

    if (filterOn)
    {
        const float resonance = std::clamp (load (mapping->filterresonance) + modulation (Destination::resonance), 0.0f, 1.0f);
        // Drive maps 0..1 onto 0.1..1.9.
        filter.process (left, right, filterMode, load (mapping->filtercutoff), modulation (Destination::cutoff),
                        resonance, load (mapping->filterdrive) * 1.8f + 0.1f);
    }
    else
    {
        filter.releaseComb();
    }

    if (highpassOn)
        highPass.process (left, right, load (mapping->highpasscutoff));

    if (eqInUse)
        eq->processSample (left, right);

    routeChannels (left, right);

    const float panPosition = std::clamp (load (mapping->pan) + 0.5f * modulation (Destination::pan), 0.0f, 1.0f);
    // Quadratic pan: centre gives 1 on each side, and fully left gives 4/3 on the left and 0 on
    // the right.
    const float panLeft = 4.0f / 3.0f - 4.0f / 3.0f * panPosition * panPosition;
    const float panRight = 4.0f / 3.0f - 4.0f / 3.0f * (1.0f - panPosition) * (1.0f - panPosition);

    const int readPosition = stream.getReadPosition();
    const float fade = fadeGain (readPosition) * velocityGain;

    const float level = std::max (0.0f, load (mapping->volume) + modulation (Destination::volume));
    // Level 0.5 is unity gain and 1 gives a gain of 4; the phase switch inverts polarity.
    float gain = (2.0f * level) * (2.0f * level);
    if (load (mapping->_phase) >= 0.5f)
        gain = -gain;

    // The envelope is read after the signal path. Once it has ended, the live modulation is
    // cleared and the next call returns at the first check.
    const float amplitude = ampEnvelope.nextValue (gate);
    if (ampEnvelope.isOff())
        matrix.clearLiveModulation();

    // Flushing keeps denormal values out of the sums as the signal decays.
    sumLeft += KivDenormals::flush (left * (panLeft * amplitude * fade * gain));
    sumRight += KivDenormals::flush (right * (panRight * amplitude * fade * gain));

    // Only the layer that last claimed the mapping reports its read position.
    if (mapping->playingVoiceId == layerId)
        mapping->playPosition.store (readPosition);

    return false;
}
