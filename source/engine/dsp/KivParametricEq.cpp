#include "engine/dsp/KivParametricEq.h"

#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/StateVariableFilter.h"

template <typename BandFilterType>
KivParametricEq<BandFilterType>::KivParametricEq (juce::Array<EqSetting>& bandsToFilter)
    : bands (bandsToFilter)
{
    filters.reserve ((size_t) bandsToFilter.size());

    for (auto& band : bandsToFilter)
        filters.emplace_back (band);
}

template <typename BandFilterType>
void KivParametricEq<BandFilterType>::reset() noexcept
{
    for (auto& filter : filters)
        filter.reload();
}

template <typename BandFilterType>
void KivParametricEq<BandFilterType>::setSampleRate (float newSampleRate) noexcept
{
    for (auto& filter : filters)
        filter.setSampleRate (newSampleRate);
}

template class KivParametricEq<EqFilterSimple<StateVariableFilter>>;
