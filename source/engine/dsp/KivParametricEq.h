#pragma once

#include "engine/dsp/EqSetting.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <vector>

// A voice layer's EQ: one band filter per band of the layer's band list, run in band order on both
// channels. Each band that is in use and switched on filters the stereo pair, one channel, or the
// mid or side signal, by its channel mode; the others cost only their flag test.
//
// A band's filter is made either with the EQ (the EQ owns its storage), or, for an EQ given its
// storage, the first time the band is in use (buildBandsInUse at a note start, or the first sample
// or run that finds the band in use): there are tens of thousands of voice layers, and most never
// use most of their bands, so their filters' memory is never touched. A filter made late is made
// as one made up front and then given the rate the EQ was last given, so it sounds the same bit
// for bit. Rate changes and resets reach only the filters made.
//
// Construction and destruction run off the audio thread; processSample, processRun, prepareRun,
// buildBandsInUse, reset and setSampleRate run on the audio thread and neither allocate nor lock
// (a filter made late is constructed in place in its reserved storage). The band list must keep its
// storage (no growing or removing) for the life of the EQ: the filters refer to its bands.
template <typename BandFilterType>
class KivParametricEq
{
public:
    // Where the filters of an EQ made band by band go: band i's filter at base + i * bandStride.
    // The memory holds a BandFilterType per band, aligned for it, is used by nothing else and
    // outlives the EQ.
    struct Storage
    {
        std::byte* base = nullptr;
        std::size_t bandStride = 0;
    };

    // Every band's filter made now, in storage of the EQ's own.
    explicit KivParametricEq (juce::Array<EqSetting>& bandsToFilter);
    // Each band's filter made the first time the band is in use, in `storage`.
    KivParametricEq (juce::Array<EqSetting>& bandsToFilter, Storage storage);
    ~KivParametricEq();

    KivParametricEq (const KivParametricEq&) = delete;
    KivParametricEq& operator= (const KivParametricEq&) = delete;

    // Per sample, so defined here for inlining into the voice layer.
    // prepared: prepareRun returned true for this run, so the bands' per-sample checks are left out.
    template <bool prepared = false>
    void processSample (float& left, float& right) noexcept
    {
        for (size_t i = 0; i < filters.size(); ++i)
            if (auto* filter = filterInUse (i))
                processBand<prepared> (*filter, filter->getBand().channelMode, left, right);
    }

    // processSample over a run of n frames in place, band after band over the whole run (each
    // band's state is its own, so the frames are the same as frame after frame).
    template <bool prepared = false>
    void processRun (float* left, float* right, int n) noexcept
    {
        for (size_t b = 0; b < filters.size(); ++b)
        {
            auto* filter = filterInUse (b);

            if (filter == nullptr)
                continue;

            const int channelMode = filter->getBand().channelMode;

            if (channelMode == EqSetting::stereo)
            {
                filter->template processStereoRun<prepared> (left, right, n);
                continue;
            }

            for (int i = 0; i < n; ++i)
                processBand<prepared> (*filter, channelMode, left[i], right[i]);
        }
    }

    // For a run for which prepareRun returned true: when processRun<true> would filter every band
    // in use band after band through its stages' own run path (stereo bands, faded in, results
    // kept), the stages of all those bands in order from out[0], and their number (0 for no band
    // in use); -1 when some band takes another path or there are more than room stages. Running
    // the stages one after the other on each frame then gives the frames processRun gives.
    int stagesOfSettledRun (typename BandFilterType::Stage** out, int room) noexcept
    {
        int count = 0;

        for (size_t b = 0; b < filters.size(); ++b)
        {
            auto* filter = filterInUse (b);

            if (filter == nullptr)
                continue;

            if (filter->getBand().channelMode != EqSetting::stereo)
                return -1;

            const int stages = filter->stagesOfStereoRun (out + count, room - count);

            if (stages < 0)
                return -1;

            count += stages;
        }

        return count;
    }

    // Every band filter reloads: the next sample starts from the bands' settings without a glide.
    // At the start of a run: true when every band in use is settled, so that the run may use
    // processSample<true> throughout.
    bool prepareRun() noexcept
    {
        bool settled = true;

        for (size_t i = 0; i < filters.size(); ++i)
        {
            const auto& band = bands.getReference ((int) i);
            const bool inUse = band.enabled && band.on;
            auto* filter = filters[i];

            if (filter == nullptr)
            {
                // A filter not made yet has never run: it has nothing to mark, unless its band
                // is in use now.
                if (! inUse)
                    continue;

                filter = build (i);
            }

            if (! filter->preparedForRun() && inUse)
                settled = false;
        }

        return settled;
    }

    // Makes the filter of every band in use that has none yet. At a note start, right after the
    // layer took its bands, so that the first sample finds them made.
    void buildBandsInUse() noexcept;

    // Every filter made reloads; ones made later start as a reloaded one would.
    void reset() noexcept;
    // Rates that are not positive are ignored, as the filters ignore them.
    void setSampleRate (float newSampleRate) noexcept;

    int getNumFilters() const noexcept { return (int) filters.size(); }
    bool isBuilt (int index) const noexcept { return filters[(std::size_t) index] != nullptr; }
    // Makes the band's filter first when it has none, as the band's first use would.
    BandFilterType& getFilter (int index) noexcept;
    // The band's filter must be made (isBuilt).
    const BandFilterType& getFilter (int index) const noexcept { return *filters[(std::size_t) index]; }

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

    // Constructs band i's filter in its storage and moves it to the EQ's rate. Kept out of line:
    // it runs once per band and layer, and the per-sample loops stay small.
    BandFilterType* build (std::size_t index) noexcept;

    // Band i's filter when the band is in use (made now if it has none yet), else null. The flags
    // are read from the band list itself, so a band that is not in use costs no visit to its
    // filter's memory.
    BandFilterType* filterInUse (std::size_t i) noexcept
    {
        const auto& band = bands.getReference ((int) i);

        if (! (band.enabled && band.on))
            return nullptr;

        auto* filter = filters[i];
        return filter != nullptr ? filter : build (i);
    }

    // Storage for an EQ that makes its filters up front: one block for all of them, as every voice
    // layer with a filter allocated apiece made tens of thousands of allocations.
    struct alignas (BandFilterType) Slot
    {
        std::byte bytes[sizeof (BandFilterType)];
    };

    juce::Array<EqSetting>& bands;
    std::unique_ptr<Slot[]> ownSlots;
    Storage storage;
    // Filter i filters band i; null until made. Sized once at construction, as the audio thread
    // walks it.
    std::vector<BandFilterType*> filters;
    // The last rate given, 0 while none was: a filter made late then keeps the rate it is made
    // with, as one made up front would.
    float sampleRate = 0.0f;
};
