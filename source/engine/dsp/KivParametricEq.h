#pragma once

#include "engine/dsp/EqSetting.h"

#include <juce_core/juce_core.h>

#include <vector>

// A voice layer's EQ: one band filter per band of the layer's band list, run in band order on both
// channels. Each band that is in use and switched on filters the stereo pair, one channel, or the
// mid or side signal, by its channel mode; the others cost only their flag test.
//
// Construction allocates the filters, once, off the audio thread; processSample, reset and
// setSampleRate run on the audio thread and neither allocate nor lock. The band list must keep its
// storage (no growing or removing) for the life of the EQ: the filters refer to its bands.
template <typename BandFilterType>
class KivParametricEq
{
public:
    explicit KivParametricEq (juce::Array<EqSetting>& bandsToFilter);

    // Per sample, so defined here for inlining into the voice layer.
    // prepared: prepareRun returned true for this run, so the bands' per-sample checks are left out.
    template <bool prepared = false>
    void processSample (float& left, float& right) noexcept
    {
        // The flags are read from the band list itself, so a band that is not in use costs no
        // visit to its filter's memory.
        for (size_t i = 0; i < filters.size(); ++i)
        {
            const auto& band = bands.getReference ((int) i);

            if (! (band.enabled && band.on))
                continue;

            processBand<prepared> (filters[i], band.channelMode, left, right);
        }
    }

    // processSample over a run of n frames in place, band after band over the whole run (each
    // band's state is its own, so the frames are the same as frame after frame).
    template <bool prepared = false>
    void processRun (float* left, float* right, int n) noexcept
    {
        for (size_t b = 0; b < filters.size(); ++b)
        {
            const auto& band = bands.getReference ((int) b);

            if (! (band.enabled && band.on))
                continue;

            auto* filter = &filters[b];

            if (band.channelMode == EqSetting::stereo)
            {
                filter->template processStereoRun<prepared> (left, right, n);
                continue;
            }

            for (int i = 0; i < n; ++i)
                processBand<prepared> (*filter, band.channelMode, left[i], right[i]);
        }
    }

    // Every band filter reloads: the next sample starts from the bands' settings without a glide.
    // At the start of a run: true when every band in use is settled, so that the run may use
    // processSample<true> throughout.
    bool prepareRun() noexcept
    {
        bool settled = true;

        for (auto& filter : filters)
        {
            const auto& band = filter.getBand();
            const bool inUse = band.enabled && band.on;

            if (! filter.preparedForRun() && inUse)
                settled = false;
        }

        return settled;
    }

    void reset() noexcept;
    void setSampleRate (float newSampleRate) noexcept;

    int getNumFilters() const noexcept { return (int) filters.size(); }
    BandFilterType& getFilter (int index) noexcept { return filters[(std::size_t) index]; }
    const BandFilterType& getFilter (int index) const noexcept { return filters[(std::size_t) index]; }

private:
    template <bool prepared>
    static void processBand (BandFilterType& filter, int channelMode, float& left, float& right) noexcept
    {
        switch (channelMode)
        {
            case EqSetting::stereo:
                filter.template processStereo<prepared> (left, right);
                break;

            case EqSetting::left:
                filter.template processMono<prepared> (left);
                break;

            case EqSetting::right:
                filter.template processMono<prepared> (right);
                break;

            case EqSetting::mid:
            {
                float mid = left + right;
                const float side = left - right;
                filter.template processMono<prepared> (mid);
                left = (mid + side) * 0.5f;
                right = (mid - side) * 0.5f;
                break;
            }

            case EqSetting::side:
            {
                const float mid = left + right;
                float side = left - right;
                filter.template processMono<prepared> (side);
                left = (side + mid) * 0.5f;
                right = (mid - side) * 0.5f;
                break;
            }

            default:
                break; // an unknown mode from a damaged document leaves the signal as it is
        }
    }

    juce::Array<EqSetting>& bands;
    // Filter i filters band i. One array made once: every voice layer of the kit has an EQ, and
    // with a filter allocated apiece building the engine made tens of thousands of them. Its
    // storage never moves after construction, as the audio thread walks it.
    std::vector<BandFilterType> filters;
};
