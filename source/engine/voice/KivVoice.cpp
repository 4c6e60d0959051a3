#include "engine/voice/KivVoice.h"

#include "engine/KivPerformanceBlock.h"
#include "engine/dsp/KivDenormals.h"
#include "engine/dsp/KivRandom.h"
#include "engine/voice/KivSampleFrames.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"

#include <algorithm>
#include <cstdlib>

namespace
{
    // 999.99994 / (ms x rate) counts the fade level from 1 to 0 over the fade-out time.
    constexpr float fadeStepScale = 999.99994f;
    // A step above 1 starts the queued note on the next sample.
    constexpr float immediateFadeStep = 1.1f;
    constexpr float twoToMinus28 = 3.7252903e-9f;

    enum RobinMode
    {
        allMappings = 0,
        roundRobin = 1,
        randomMapping = 2
    };

    int usedMappings (const KivPad& pad) noexcept
    {
        return std::clamp (pad.numMappings.load (std::memory_order_relaxed), 0, KivKitShape::mappingsPerPad);
    }
}

KivVoice::KivVoice (const float* performanceBlock, const KivLayerEqMemory* groupEqMemory, int indexInGroup)
    : performance (performanceBlock),
      ownEqMemory (groupEqMemory == nullptr ? std::make_unique<KivLayerEqMemory> (1) : nullptr),
      eqMemory (groupEqMemory != nullptr ? groupEqMemory : ownEqMemory.get()),
      voiceIndex (groupEqMemory != nullptr ? indexInGroup : 0)
{
    jassert (performanceBlock != nullptr);

    // The seeds first, then the voice's own: the order of the C library's values every voice
    // has always taken, so that seeded renders repeat.
    for (auto& seeds : layerSeeds)
        seeds = VoiceSampleProvider::drawSeeds();

    const int seed = std::rand();
    randomSeed = seed != 0 ? seed : 12;

    if (ownEqMemory != nullptr)
        for (int i = 0; i < numLayers; ++i)
            makeLayer (i);

    setSampleRate (44100.0f);
}

KivVoice::~KivVoice()
{
    for (auto& layer : layers)
        delete layer.load();
}

void KivVoice::makeLayer (int layer)
{
    if (! juce::isPositiveAndBelow (layer, numLayers) || hasLayer (layer))
        return;

    auto provider = std::make_unique<VoiceSampleProvider> (performance, eqMemory->storageFor (voiceIndex, layer),
                                                           layerSeeds[(size_t) layer]);
    // As a layer made with the voice starts; startLayer gives it the voice's rate if that moved
    // meanwhile (the audio thread owns the rate, so it is not read here).
    provider->setSampleRate (44100.0f);
    layers[(size_t) layer].store (provider.release(), std::memory_order_release);
}

bool KivVoice::hasLayer (int layer) const noexcept
{
    return juce::isPositiveAndBelow (layer, numLayers) && layers[(size_t) layer].load (std::memory_order_acquire) != nullptr;
}

void deleteVoice (KivVoice* voice)
{
    delete voice;
}

void KivVoice::setSampleRate (float newSampleRate)
{
    sampleRate = newSampleRate;

    for (auto& layer : layers)
        if (auto* provider = layer.load (std::memory_order_acquire))
            provider->setSampleRate (newSampleRate);

    effects.setSampleRate (newSampleRate);
}

bool KivVoice::isSounding() const noexcept
{
    if (current.idle)
        return false;

    for (int i = 0; i < numActiveLayers; ++i)
        if (! activeLayers[(size_t) i]->isAmpEnvelopeOff())
            return true;

    return false;
}

void KivVoice::queueNote (KivPad* pad, int note, int velocity, bool soloActive) noexcept
{
    const bool sounding = isSounding();
    const int fadeOutMs = pending.pad != nullptr ? pending.pad->fadeouttime.load (std::memory_order_relaxed) : 0;

    fadeStep = sounding && fadeOutMs >= 1 ? fadeStepScale / ((float) fadeOutMs * sampleRate) : immediateFadeStep;

    // A fade already running keeps its level and takes the new step.
    if (fadeLevel <= 0.0f)
        fadeLevel = sounding ? 1.0f : 0.0f;

    pending.pad = pad;
    pending.note = note;
    pending.velocity = velocity;
    pending.tempo = KivPerformanceBlock::tempo (performance);
    pending.songPosition = KivPerformanceBlock::songPosition (performance);
    pending.soloActive = soloActive;
    pending.gate = true;
}

void KivVoice::clearPlayPositions() noexcept
{
    for (int i = 0; i < numActiveLayers; ++i)
        if (auto* mapping = activeLayers[(size_t) i]->getMapping())
            mapping->playPosition.exchange (0);
}

void KivVoice::startPendingNote() noexcept
{
    current = pending;
    current.idle = false;
    pending.idle = true;

    KivPad* pad = current.pad;

    if (pad == nullptr)
    {
        numActiveLayers = 0;
        return;
    }

    if ((current.soloActive && ! pad->padsolo.load()) || pad->padmute.load())
    {
        pad->mutedNoteOnFlag.exchange (true);
        numActiveLayers = 0;
        return;
    }

    pad->noteOnFlag.exchange (true);
    pad->noteOnFlagList.exchange (true);
    clearPlayPositions();
    numActiveLayers = 0;

    VoiceSampleProvider::NoteStart noteStart;
    noteStart.randomTiming = KivRandom::unipolar (KivRandom::next (randomSeed)) * pad->timing.load (std::memory_order_relaxed);
    noteStart.randomAnalog = KivRandom::bipolar (KivRandom::next (randomSeed)) * pad->analog.load (std::memory_order_relaxed);
    pad->alternatingSign = -pad->alternatingSign;
    noteStart.alternate = pad->alternatingSign;

    if (! startAudition (*pad, noteStart))
        startMappings (*pad, noteStart);

    effects.startNote (*pad);
}

bool KivVoice::startAudition (KivPad& pad, VoiceSampleProvider::NoteStart noteStart) noexcept
{
    // The slice editor's audition plays one window of the first such mapping once, alone.
    for (int m = 0; m < usedMappings (pad); ++m)
    {
        auto& mapping = pad.mappings[m];

        if (! mapping.auditionPending.load())
            continue;

        const auto length = (float) mapping.length.load (std::memory_order_relaxed);
        startLayer (pad, noteStart.randomTiming, noteStart.randomAnalog, noteStart.alternate,
                    (int) (length * mapping.auditionStart.load()), (int) (length * mapping.auditionEnd.load()),
                    m, mapping, false, true);

        mapping.auditionStart.exchange (mapping.start.load());
        mapping.auditionEnd.exchange (mapping.end.load());
        mapping.auditionPending.exchange (false);
        return true;
    }

    return false;
}

void KivVoice::startMappings (KivPad& pad, const VoiceSampleProvider::NoteStart& noteStart) noexcept
{
    const int count = usedMappings (pad);
    bool anyMappingSolo = false;

    for (int m = 0; m < count; ++m)
        anyMappingSolo = anyMappingSolo || pad.mappings[m].solo.load (std::memory_order_relaxed) >= 0.5f;

    auto startMapping = [&] (int m)
    {
        auto& mapping = pad.mappings[m];
        const int length = mapping.length.load (std::memory_order_relaxed);
        startLayer (pad, noteStart.randomTiming, noteStart.randomAnalog, noteStart.alternate,
                    frameForFraction (length, mapping.start.load (std::memory_order_relaxed)),
                    frameForFraction (length, mapping.end.load (std::memory_order_relaxed)),
                    m, mapping, anyMappingSolo, false);
    };

    const int mode = pad.robin.load (std::memory_order_relaxed);

    if (mode == allMappings)
    {
        for (int m = 0; m < count; ++m)
            if (pad.mappings[m].mute.load (std::memory_order_relaxed) < 0.5f)
                startMapping (m);

        return;
    }

    if (count == 0)
        return;

    if (mode == roundRobin)
    {
        ++pad.robinCounter;
    }
    else if (mode == randomMapping)
    {
        const int32_t seed = KivRandom::next (randomSeed);
        const int r = (int) ((float) (seed & 0x7fffffff) * twoToMinus28) % count;
        pad.robinCounter = r == pad.robinCounter ? r + 1 : r;
    }

    pad.robinCounter = ((pad.robinCounter % count) + count) % count;
    startMapping (pad.robinCounter);
}

bool KivVoice::startLayer (KivPad& pad, float randomTiming, float randomAnalog, float alternate, int startFrame,
                           int endFrame, int layer, KivMapping& mapping, bool anyMappingSolo,
                           bool isRegionPreview) noexcept
{
    if (layer < 0 || layer >= numLayers || numActiveLayers >= numLayers)
        return false;

    const int velocity = current.velocity;
    const bool outsideVelocity = velocity < mapping.velocitystart.load (std::memory_order_relaxed)
                                 || velocity > mapping.velocityend.load (std::memory_order_relaxed);
    const bool noSample = mapping.loadedSample.load (std::memory_order_acquire) == nullptr
                          || mapping.length.load (std::memory_order_relaxed) < 1;
    const bool soloedAway = anyMappingSolo && mapping.solo.load (std::memory_order_relaxed) < 0.5f;
    const bool muted = mapping.mute.load (std::memory_order_relaxed) >= 0.5f;

    auto* provider = layers[(size_t) layer].load (std::memory_order_acquire);

    // The engine makes a slot's layer before a sample can reach a mapping in that slot.
    jassert (provider != nullptr || noSample);

    if (outsideVelocity || noSample || soloedAway || muted || provider == nullptr)
        return false;

    // A layer made after the voice's last rate change has never played (setSampleRate reaches
    // every layer made before it): giving it the rate now allocates nothing.
    if (provider->getSampleRate() != sampleRate)
        provider->setSampleRate (sampleRate);

    VoiceSampleProvider::NoteStart noteStart;
    noteStart.note = current.note;
    noteStart.velocity = velocity;
    noteStart.tempo = current.tempo;
    noteStart.songPosition = current.songPosition;
    noteStart.randomTiming = randomTiming;
    noteStart.randomAnalog = randomAnalog;
    noteStart.alternate = alternate;
    noteStart.startFrame = startFrame;
    noteStart.endFrame = endFrame;
    noteStart.isRegionPreview = isRegionPreview;

    provider->start (pad, mapping, noteStart);
    activeLayers[(size_t) numActiveLayers++] = provider;
    return true;
}

void KivVoice::renderSample (float* left, float* right)
{
    const float fade = fadeLevel > 0.0f ? fadeLevel : 1.0f;
    renderRun (left, right, 1, &fade);
}

int KivVoice::samplesBeforeNextStart (int limit) const noexcept
{
    float level = fadeLevel;

    if (level < 0.0f)
        return limit;

    for (int i = 0; i < limit; ++i)
    {
        level -= fadeStep;

        if (level < 0.0f)
            return i;
    }

    return limit;
}

void KivVoice::renderIntoPad (int start, int numSamples) noexcept
{
    std::array<float, maxRunLength> fades;

    for (int done = 0; done < numSamples;)
    {
        if (fadeLevel >= 0.0f)
        {
            fadeLevel -= fadeStep;

            if (fadeLevel < 0.0f)
                startPendingNote();
        }

        // This sample and those after it up to the next note start share the current note.
        const int length = std::min ({ 1 + samplesBeforeNextStart (numSamples - done - 1), numSamples - done, maxRunLength });

        // The fade level is the old note's gain while a queued note waits behind it. Without a
        // queued note (a level below 0) every gain of the run is 1: no table then.
        const bool queued = fadeLevel >= 0.0f;

        if (queued)
        {
            fades[0] = fadeLevel > 0.0f ? fadeLevel : 1.0f;

            for (int i = 1; i < length; ++i)
            {
                if (fadeLevel >= 0.0f)
                    fadeLevel -= fadeStep;

                fades[(size_t) i] = fadeLevel > 0.0f ? fadeLevel : 1.0f;
            }
        }
        const float* runFades = queued ? fades.data() : nullptr;

        if (! current.idle)
        {
            const KivPad* pad = current.pad;

            if (pad == nullptr || pad->outputLeft == nullptr || pad->outputRight == nullptr)
            {
                // No bus to add into (before the first block, or a choked voice's placeholder):
                // the voice still runs, into nothing.
                std::array<float, maxRunLength> discardLeft {}, discardRight {};
                renderRun (discardLeft.data(), discardRight.data(), length, runFades);
            }
            else
            {
                renderRun (pad->outputLeft + start + done, pad->outputRight + start + done, length, runFades);
            }
        }

        done += length;
    }
}

void KivVoice::renderRun (float* left, float* right, int n, const float* fades) noexcept
{
    jassert (n >= 1 && n <= maxRunLength);

    std::array<float, maxRunLength> sumLeft, sumRight;
    std::fill_n (sumLeft.begin(), n, 0.0f);
    std::fill_n (sumRight.begin(), n, 0.0f);

    // Each layer renders the run on its own, up to the sample at which it finishes; a finished
    // layer stays finished for the note. The voice renders until the sample at which the last
    // layer finishes (where it goes idle), or through the run; a layer that finished earlier
    // still takes its finishing steps up to there, as it would sample by sample.
    std::array<int, numLayers> finishedAt {};
    bool allFinish = true;
    int last = 0;

    for (int i = 0; i < numActiveLayers; ++i)
    {
        const int at = activeLayers[(size_t) i]->renderRun (sumLeft.data(), sumRight.data(), n, current.gate);
        finishedAt[(size_t) i] = at;

        if (at >= n)
            allFinish = false;
        else
            last = std::max (last, at);
    }

    const int end = allFinish ? last : n - 1;

    for (int i = 0; i < numActiveLayers; ++i)
        if (finishedAt[(size_t) i] < end)
            activeLayers[(size_t) i]->stepFinished (end - finishedAt[(size_t) i], current.gate);

    if (allFinish && ! current.idle)
        clearPlayPositions();

    current.idle = allFinish;

    KivPad* pad = current.pad;
    if (pad == nullptr)
        return;

    effects.processRun (sumLeft.data(), sumRight.data(), end + 1, *pad);

    const auto& pan = panGains.get ({ pad->pan.load (std::memory_order_relaxed) }, [] (const std::array<float, 1>& key)
    {
        return KivPanLaw::gainsFor (std::clamp (key[0], 0.0f, 1.0f));
    });

    const float volume = 2.0f * pad->volume.load (std::memory_order_relaxed);
    const float master = KivPerformanceBlock::masterGain (performance);
    const bool inverted = pad->phase.load (std::memory_order_relaxed);
    const float panLeft = pan.left, panRight = pan.right;

    // Without a queued note every fade gain is 1, and a product with 1 is exact: the gain is then
    // the same for the whole run.
    const bool fading = fades != nullptr && (fadeLevel > 0.0f || fades[0] != 1.0f || fades[end] != 1.0f);

    if (! fading)
    {
        float gain = volume * volume * 1.0f * master;
        if (inverted)
            gain = -gain;

        for (int i = 0; i <= end; ++i)
        {
            left[i] += KivDenormals::flush (sumLeft[(size_t) i] * panLeft * gain);
            right[i] += KivDenormals::flush (sumRight[(size_t) i] * panRight * gain);
        }

        return;
    }

    for (int i = 0; i <= end; ++i)
    {
        float gain = volume * volume * fades[i] * master;
        if (inverted)
            gain = -gain;

        left[i] += KivDenormals::flush (sumLeft[(size_t) i] * panLeft * gain);
        right[i] += KivDenormals::flush (sumRight[(size_t) i] * panRight * gain);
    }
}
