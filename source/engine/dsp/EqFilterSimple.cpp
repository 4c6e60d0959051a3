#include "engine/dsp/EqFilterSimple.h"

#include "engine/dsp/KivFastMath.h"
#include "engine/dsp/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>

namespace
{
constexpr float referenceSampleRate = 44100.0f;
constexpr float fadeInPerSecond = 100.0f; // the input fades in over 10 ms
constexpr float sqrtHalf = 0.70710677f;
constexpr int maxStageCount = 8;

// log2(10) / 40 as the sound has always used it: 2^(x gs) is the stage amplitude 10^(gs / 40).
constexpr float decibelsToStageAmplitudeExponent = 0.083046615f;

// Stage Qs for paired (Linkwitz-Riley style) cascades, one row per slope index.
constexpr float linkwitzRileyQs[6][maxStageCount] {
    { 0.7071f },
    { 0.7071f, 0.7071f },
    { 0.518f, 0.707f, 1.932f },
    { 0.541f, 0.541f, 1.307f, 1.307f },
    { 0.518f, 0.707f, 1.932f, 0.518f, 0.707f, 1.932f },
    { 0.51f, 0.51f, 0.601f, 0.601f, 0.898f, 0.898f, 2.563f, 2.563f }
};

// Pole Qs of Butterworth filters of 2, 4, 6, 8, 12 and 16 poles, one row per slope index.
constexpr float butterworthQs[6][maxStageCount] {
    { 0.707107f },
    { 0.541196f, 1.306563f },
    { 0.517638f, 0.707107f, 1.931852f },
    { 0.509796f, 0.601345f, 0.899976f, 2.562915f },
    { 0.504314f, 0.541196f, 0.630236f, 0.82134f, 1.306563f, 3.830649f },
    { 0.502419f, 0.522499f, 0.566944f, 0.646822f, 0.788155f, 1.060678f, 1.722447f, 5.101149f }
};

int slopeRow (int slope) noexcept
{
    return slope >= 1 && slope <= 5 ? slope : 0;
}

float clampGain (float gainDb) noexcept
{
    return gainDb < EqSetting::minGainDb ? EqSetting::minGainDb
                                         : (gainDb > EqSetting::maxGainDb ? EqSetting::maxGainDb : gainDb);
}
} // namespace

//==============================================================================
template <typename StageType>
void EqFilterSimple<StageType>::Smoother::setSampleRate (float sampleRate) noexcept
{
    coefficient = 1000.0f * sampleRate / referenceSampleRate;
    normaliser = 1.0f / (coefficient + 1.0f);
    value = 0.0f;
}

template <typename StageType>
void EqFilterSimple<StageType>::Smoother::jumpTo (float target) noexcept
{
    value = target;
    forced = true;
}

template <typename StageType>
bool EqFilterSimple<StageType>::Smoother::moveTowards (float target) noexcept
{
    if (value == target && ! forced)
        return false;

    forced = false;
    const float previous = value;
    float next = (previous * coefficient + target) * normaliser;
    next += target > previous ? step : -step;

    if ((target - next) * (target - previous) <= 0.0f)
        next = target;

    value = next;
    return true;
}

//==============================================================================
template <typename StageType>
EqFilterSimple<StageType>::EqFilterSimple (EqSetting& bandToFilter)
    : band (bandToFilter)
{
    frequencySmoother.step = 0.1f;
    gainSmoother.step = 0.001f;
    qSmoother.step = 0.001f;

    for (auto* smoother : { &frequencySmoother, &gainSmoother, &qSmoother })
        smoother->setSampleRate (sampleRate);

    // A new stage already runs at this filter's starting rate; only its tuning changes. Every
    // voice layer makes forty stages, so the tuning is paid once per stage, not twice.
    for (auto& stage : stages)
    {
        if (stage.getSampleRate() != sampleRate)
            stage.setSampleRate (sampleRate);

        stage.setFilter (1000.0f, 0.707f, StateVariableFilter::lowPass);
    }
}

template <typename StageType>
void EqFilterSimple<StageType>::reload() noexcept
{
    frequencySmoother.jumpTo (band.frequency);
    gainSmoother.jumpTo (band.gain * band.gainScale);
    qSmoother.jumpTo (band.q);
    clearStageStates();
}

template <typename StageType>
void EqFilterSimple<StageType>::setSampleRate (float newSampleRate) noexcept
{
    if (! (newSampleRate > 0.0f))
        return;

    sampleRate = newSampleRate;

    for (auto* smoother : { &frequencySmoother, &gainSmoother, &qSmoother })
        smoother->setSampleRate (newSampleRate);

    // A stage is always tuned from its own settings (applyGainFrequencyQ sets its gains and its
    // filter together), so at an unchanged rate a re-tune would give the coefficients it has:
    // the voices' start at their construction rate skips it.
    for (auto& stage : stages)
        if (stage.getSampleRate() != newSampleRate)
            stage.setSampleRate (newSampleRate);

    fadeStep = fadeInPerSecond / newSampleRate;
    band.dirty = true;
}

template <typename StageType>
float EqFilterSimple<StageType>::getResponse (float frequency) const noexcept
{
    std::complex<double> response (1.0, 0.0);

    for (int i = 0; i < numActiveStages; ++i)
        response *= stages[(std::size_t) i].getResponse (frequency);

    return 6.0f * KivFastMath::log2 ((float) std::abs (response));
}

template <typename StageType>
void EqFilterSimple<StageType>::applyGainFrequencyQ (float gainDb, float frequency, float quality) noexcept
{
    const int numStages = stageCountForSlope (band.slope);

    if (quality < EqSetting::minQ)
        quality = band.q;

    const float stageGainDb = gainDb / (float) numStages;
    const float amplitude = KivFastMath::pow2 (decibelsToStageAmplitudeExponent * stageGainDb);
    const float sqrtAmplitude = std::sqrt (amplitude);
    const int mode = modeForType (band.type);

    float stageQs[maxStages];
    computeStageQs (quality, numStages, stageQs);

    for (int i = 0; i < numStages; ++i)
    {
        auto& stage = stages[(std::size_t) i];
        stage.gainA = amplitude;
        stage.sqrtGainA = sqrtAmplitude;
        stage.gainDb = stageGainDb;
        stage.enabled = stageGainDb != 0.0f;
        stage.setFilter (frequency, stageQs[i], mode);
    }

    numActiveStages = numStages;
    appliedGainDb = gainDb;
}

template <typename StageType>
int EqFilterSimple<StageType>::stageCountForSlope (int slope) noexcept
{
    constexpr int stagesPerSlope[6] { 1, 2, 3, 4, 6, 8 };
    return stagesPerSlope[slopeRow (slope)];
}

template <typename StageType>
int EqFilterSimple<StageType>::modeForType (int bandType) noexcept
{
    switch (bandType)
    {
        case EqSetting::bell:      return StateVariableFilter::bell;
        case EqSetting::lowShelf:  return StateVariableFilter::lowShelf;
        case EqSetting::lowPass:   return StateVariableFilter::lowPass;
        case EqSetting::highShelf: return StateVariableFilter::highShelf;
        case EqSetting::highPass:  return StateVariableFilter::highPass;
        case EqSetting::notch:     return StateVariableFilter::notch;
        case EqSetting::bandPass:  return StateVariableFilter::bandPass;
        case EqSetting::tilt:      return StateVariableFilter::tilt;
        case EqSetting::allPass:   return StateVariableFilter::allPass;
        default:                   return -1; // unknown types (damaged documents) leave the stages as they are
    }
}

//==============================================================================
template <typename StageType>
void EqFilterSimple<StageType>::update() noexcept
{
    // Only the owner of this filter clears the flag; the exchange is skipped while it is clear.
    const bool wasDirty = band.dirty.load (std::memory_order_relaxed) && band.dirty.exchange (false);

    if (! initialised)
    {
        reload();
        initialised = true;
    }
    else if (band.slope != lastSlope || band.type != lastType || band.channelMode != lastChannelMode)
    {
        lastSlope = band.slope;
        lastType = band.type;
        lastChannelMode = band.channelMode;
        gainSmoother.value = 0.0f;
        gainSmoother.forced = true;
        fade = 0.0f;
        clearStageStates();
    }

    const bool qMoved = qSmoother.moveTowards (band.q);
    const bool frequencyMoved = frequencySmoother.moveTowards (band.frequency);
    const bool gainMoved = gainSmoother.moveTowards (band.gain * band.gainScale);
    const float gainDb = clampGain (gainSmoother.value + band.gainOffset);

    // A dynamic band re-tunes every sample in case its gain offset moved; with the same gain the
    // stages would get the same coefficients again, so that case is skipped.
    if (qMoved || frequencyMoved || gainMoved || wasDirty || (band.dynamicEnabled && gainDb != appliedGainDb))
        applyGainFrequencyQ (gainDb, frequencySmoother.value, qSmoother.value);
}

template <typename StageType>
void EqFilterSimple<StageType>::clearStageStates() noexcept
{
    for (auto& stage : stages)
        stage.reset();
}

template <typename StageType>
void EqFilterSimple<StageType>::computeStageQs (float quality, int numStages, float* stageQs) const noexcept
{
    const int type = band.type;

    if (type == EqSetting::bell || type == EqSetting::notch)
    {
        std::fill (stageQs, stageQs + numStages, quality);
        return;
    }

    // Shelves and tilt map Qs above 1/sqrt2 onto a gentle line (Q 40 becomes about 3.9), which keeps
    // their overshoot near the corner small.
    if ((type == EqSetting::lowShelf || type == EqSetting::highShelf || type == EqSetting::tilt) && quality > sqrtHalf)
        quality = 0.08232233f * quality + 0.6488961f;

    const int row = slopeRow (band.slope);

    if (band.linkwitzRiley)
    {
        std::copy (linkwitzRileyQs[row], linkwitzRileyQs[row] + numStages, stageQs);
        return;
    }

    if (numStages == 1)
    {
        stageQs[0] = quality;
        return;
    }

    // Butterworth stages give the flattest cascade at the band's default Q; the band's Q bends the
    // response at the knee through the last (most resonant) stage only.
    std::copy (butterworthQs[row], butterworthQs[row] + numStages, stageQs);
    const float c = stageQs[numStages - 1];

    if (std::sqrt (2.0f) * quality > 1.0f)
        stageQs[numStages - 1] = c * ((quality - sqrtHalf) * (1.0179958f / c - 0.025449896f) + 1.0f);
    else
        stageQs[numStages - 1] = c * (1.2727921f * quality + 0.1f);
}

template class EqFilterSimple<StateVariableFilter>;
static_assert (maxStageCount == EqFilterSimple<StateVariableFilter>::maxStages, "one Q table entry per stage");
