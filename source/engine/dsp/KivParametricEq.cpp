#include "engine/dsp/KivParametricEq.h"

#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/StateVariableFilter.h"

#include <cstdint>
#include <new>

template <typename BandFilterType>
KivParametricEq<BandFilterType>::KivParametricEq (juce::Array<EqSetting>& bandsToFilter)
    : bands (bandsToFilter),
      ownSlots (std::make_unique<Slot[]> ((std::size_t) bandsToFilter.size())),
      storage { reinterpret_cast<std::byte*> (ownSlots.get()), sizeof (Slot) },
      filters ((std::size_t) bandsToFilter.size(), nullptr)
{
    for (std::size_t i = 0; i < filters.size(); ++i)
        build (i);
}

template <typename BandFilterType>
KivParametricEq<BandFilterType>::KivParametricEq (juce::Array<EqSetting>& bandsToFilter, Storage storageToUse)
    : bands (bandsToFilter),
      storage (storageToUse),
      filters ((std::size_t) bandsToFilter.size(), nullptr)
{
    jassert (storage.base != nullptr || filters.empty());
    jassert (reinterpret_cast<std::uintptr_t> (storage.base) % alignof (BandFilterType) == 0);
    jassert (storage.bandStride % alignof (BandFilterType) == 0 && storage.bandStride >= sizeof (BandFilterType));
}

template <typename BandFilterType>
KivParametricEq<BandFilterType>::~KivParametricEq()
{
    for (auto* filter : filters)
        if (filter != nullptr)
            filter->~BandFilterType();
}

template <typename BandFilterType>
BandFilterType* KivParametricEq<BandFilterType>::build (std::size_t index) noexcept
{
    // Placement into memory reserved for this band: nothing is allocated, so the audio thread may
    // do this. The first write may still fault the page in when no other thread populated it.
    auto* filter = new (storage.base + index * storage.bandStride) BandFilterType (bands.getReference ((int) index));

    // An up-front filter has had every rate since; the rates are not cumulative (each one sets the
    // smoothers and re-tunes the stages from their settings), so the last one is all it needs.
    if (sampleRate > 0.0f)
        filter->setSampleRate (sampleRate);

    filters[index] = filter;
    return filter;
}

template <typename BandFilterType>
void KivParametricEq<BandFilterType>::buildBandsInUse() noexcept
{
    for (std::size_t i = 0; i < filters.size(); ++i)
    {
        const auto& band = bands.getReference ((int) i);

        if (filters[i] == nullptr && band.enabled && band.on)
            build (i);
    }
}

template <typename BandFilterType>
BandFilterType& KivParametricEq<BandFilterType>::getFilter (int index) noexcept
{
    auto* filter = filters[(std::size_t) index];
    return filter != nullptr ? *filter : *build ((std::size_t) index);
}

template <typename BandFilterType>
void KivParametricEq<BandFilterType>::reset() noexcept
{
    for (auto* filter : filters)
        if (filter != nullptr)
            filter->reload();
}

template <typename BandFilterType>
void KivParametricEq<BandFilterType>::setSampleRate (float newSampleRate) noexcept
{
    if (! (newSampleRate > 0.0f))
        return;

    sampleRate = newSampleRate;

    for (auto* filter : filters)
        if (filter != nullptr)
            filter->setSampleRate (newSampleRate);
}

template class KivParametricEq<EqFilterSimple<StateVariableFilter>>;
