#pragma once

#include "engine/EqSetting.h"

#include <juce_core/juce_core.h>

#include <memory>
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

    void processSample (float& left, float& right) noexcept;

    // Every band filter reloads: the next sample starts from the bands' settings without a glide.
    void reset() noexcept;
    void setSampleRate (float newSampleRate) noexcept;

    int getNumFilters() const noexcept { return (int) filters.size(); }
    BandFilterType& getFilter (int index) const noexcept { return *filters[(std::size_t) index]; }

private:
    std::vector<std::unique_ptr<BandFilterType>> filters;
};
