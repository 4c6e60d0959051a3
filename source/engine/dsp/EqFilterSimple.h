#pragma once

#include "engine/dsp/EqSetting.h"

#include <algorithm>
#include <array>
#include <cstddef>

// The filter of one EQ band: a cascade of up to eight filter stages (one per 12 dB per octave of
// slope), set from the band's type, frequency, gain and Q through three smoothers so that edits
// glide instead of clicking. A change of slope, type or channel mode restarts the gain from 0 dB
// and fades the band's input in over 10 ms, because the stages' states no longer fit the new
// cascade.
//
// Voice layers run one per band on the audio thread (nothing here allocates or locks); the editor
// builds its own at 100 kHz on the message thread to draw the band's curve (getResponse). The band
// must outlive the filter.
template <typename StageType>
class EqFilterSimple
{
public:
    using Stage = StageType;
    static constexpr int maxStages = 8;

    explicit EqFilterSimple (EqSetting& bandToFilter);

    // Both leave the sample(s) unchanged while the band is not enabled and on. Per sample, so
    // defined here for inlining into the layer's EQ.
    // prepared: the caller knows the band is in use and settled for this run (preparedForRun),
    // so the per-sample check is left out.
    template <bool prepared = false>
    void processMono (float& x) noexcept
    {
        if constexpr (! prepared)
            if (! prepareSample())
                return;

        float y = x;

        if (fade < 1.0f)
        {
            fade = std::min (1.0f, fade + fadeStep);
            y *= fade;
        }

        for (int i = 0; i < numActiveStages; ++i)
            stages[(std::size_t) i].processMono (y);

        if (resultIsKept())
            x = y;
    }

    template <bool prepared = false>
    void processStereo (float& left, float& right) noexcept
    {
        if constexpr (! prepared)
            if (! prepareSample())
                return;

        float frame[2] { left, right };

        if (fade < 1.0f)
        {
            fade = std::min (1.0f, fade + fadeStep);
            frame[0] *= fade;
            frame[1] *= fade;
        }

        for (int i = 0; i < numActiveStages; ++i)
            stages[(std::size_t) i].processStereo (frame);

        if (resultIsKept())
        {
            left = frame[0];
            right = frame[1];
        }
    }

    // processStereo over a run of frames in place. Once the band is settled, faded in and its
    // result kept, each stage filters the whole run before the next (each stage's state is its
    // own, so the frames are the same).
    template <bool prepared = false>
    void processStereoRun (float* left, float* right, int n) noexcept
    {
        if (prepared && fade >= 1.0f && resultIsKept())
        {
            for (int s = 0; s < numActiveStages; ++s)
                stages[(std::size_t) s].processStereoRun (left, right, n);

            return;
        }

        for (int i = 0; i < n; ++i)
            processStereo<prepared> (left[i], right[i]);
    }

    // For a run that may use processStereoRun<true> (the band in use and settled): when it would
    // take its stages' own run path (faded in, result kept), their addresses in cascade order from
    // out[0], and their number; -1 when the run takes the frame path or more than room stages.
    int stagesOfStereoRun (StageType** out, int room) noexcept
    {
        if (! (fade >= 1.0f && resultIsKept()) || numActiveStages > room)
            return -1;

        for (int s = 0; s < numActiveStages; ++s)
            out[s] = &stages[(std::size_t) s];

        return numActiveStages;
    }

    // Smoothers jump to the band's values (no glide), the next update re-tunes the stages, and the
    // stage states are cleared.
    void reload() noexcept;

    // At the start of a run of samples: true when the band is in use and needs no update, so
    // every sample of the run may skip the check (a layer's band copy does not change while its
    // note plays, and a settled band stays settled). A band not in use is marked as the
    // per-sample check marks it.
    bool preparedForRun() noexcept
    {
        if (! isActive())
        {
            initialised = false;
            return false;
        }

        return isSettled();
    }

    // Ignores rates that are not positive.
    void setSampleRate (float newSampleRate) noexcept;

    // About the gain in dB (6 x log2 of the magnitude) of the stages last tuned, at a frequency in Hz.
    float getResponse (float frequency) const noexcept;

    // Tunes the stages for a band gain (dB, shared evenly by the stages), a frequency (Hz) and a Q;
    // a Q below the band's minimum stands for the band's own Q.
    void applyGainFrequencyQ (float gainDb, float frequency, float quality) noexcept;

    static int stageCountForSlope (int slope) noexcept;
    static int modeForType (int bandType) noexcept;

    EqSetting& getBand() const noexcept { return band; }
    int getNumActiveStages() const noexcept { return numActiveStages; }
    const StageType& getStage (int index) const noexcept { return stages[(std::size_t) index]; }

private:
    // One-pole glide that also moves by a fixed step per sample, so it lands on its target in a
    // bounded time instead of approaching it forever.
    struct Smoother
    {
        float coefficient = 1000.0f;
        float normaliser = 1.0f / 1001.0f;
        float step = 0.0f;
        float value = 0.0f;
        bool forced = false;

        void setSampleRate (float sampleRate) noexcept;
        void jumpTo (float target) noexcept;
        bool moveTowards (float target) noexcept;
    };

    bool isActive() const noexcept { return band.enabled && band.on; }

    // False for an inactive band (which forgets that it was set up); otherwise the stages are
    // brought up to date with the band.
    bool prepareSample() noexcept
    {
        if (! isActive())
        {
            initialised = false;
            return false;
        }

        if (! isSettled())
            update();

        return true;
    }

    // True when update would change nothing: set up, not dirty, not dynamic, the same cascade,
    // and every smoother resting on its target. A layer's private band copy is settled a few
    // milliseconds into a note and stays so, which spares the update on every later sample.
    bool isSettled() const noexcept
    {
        return initialised && ! band.dirty.load (std::memory_order_relaxed) && ! band.dynamicEnabled
               && band.slope == lastSlope && band.type == lastType && band.channelMode == lastChannelMode
               && ! frequencySmoother.forced && ! gainSmoother.forced && ! qSmoother.forced
               && frequencySmoother.value == band.frequency && qSmoother.value == band.q
               && gainSmoother.value == band.gain * band.gainScale;
    }

    void update() noexcept;
    void clearStageStates() noexcept;
    void computeStageQs (float quality, int numStages, float* stageQs) const noexcept;
    bool resultIsKept() const noexcept { return ! (band.cutBypass && EqSetting::typeIsCut (band.type)); }

    // Everything a sample reads lies before the stages, so that a band of one stage touches a
    // few neighbouring cache lines rather than also the end of the stage array.
    EqSetting& band;
    Smoother frequencySmoother, gainSmoother, qSmoother;
    int numActiveStages = 1;
    float appliedGainDb = 0.0f;
    float fade = 0.0f;
    float fadeStep = 100.0f / 44100.0f;
    int lastSlope = 0;
    int lastType = EqSetting::bell;
    int lastChannelMode = EqSetting::stereo;
    bool initialised = false;
    float sampleRate = 44100.0f;
    std::array<StageType, (std::size_t) maxStages> stages;
};
