/*
 * Builds one band filter per band at construction, then for each stereo frame runs the filters in
 * list order, each on the signal that its band's channel mode picks. Reset and sample-rate changes
 * go to every filter. The member definitions live in this file, so the only type that links is the
 * one instantiated at the end.
 */
#include "engine/KivParametricEq.h"

#include "engine/EqFilterSimple.h"
#include "engine/StateVariableFilter.h"

template <typename BandFilterType>
KivParametricEq<BandFilterType>::KivParametricEq (juce::Array<EqSetting>& bandsToFilter)
{
    // One allocation covers the whole list, so the push_back calls below never reallocate.
    filters.reserve ((size_t) bandsToFilter.size());

    for (auto& band : bandsToFilter)
        filters.push_back (std::make_unique<BandFilterType> (band));
}

template <typename BandFilterType>
void KivParametricEq<BandFilterType>::processSample (float& left, float& right) noexcept
{
    for (auto& filter : filters)
    {
        const auto& band = filter->getBand();

        if (! (band.enabled && band.on))
            continue;

        switch (band.channelMode)
        {
            case EqSetting::stereo:
                filter->processStereo (left, right);
                break;

            case EqSetting::left:
                filter->processMono (left);
                break;

            case EqSetting::right:
                filter->processMono (right);
                break;

            case EqSetting::mid:
            {
                // Mid is L+R and side is L-R, unscaled, so halving on the way back restores the
                // pair when the filter leaves mid unchanged. For L=1 and R=0.5, mid is 1.5 and
                // side is 0.5, giving (1.5+0.5)/2=1 and (1.5-0.5)/2=0.5.
                float mid = left + right;
                const float side = left - right;
                filter->processMono (mid);
                left = (mid + side) * 0.5f;
                right = (mid - side) * 0.5f;
                break;
            }

            case EqSetting::side:
            {
                const float mid = left + right;
                float side = left - right;
                // Uses the same sum and difference as the mid case, but the filter runs on the
                // difference instead.
                filter->processMono (side);
                left = (side + mid) * 0.5f;
                right = (mid - side) * 0.5f;
                break;
            }

            default:
                break; // an unknown mode from a damaged document leaves the signal as it is
        }
    }
}

template <typename BandFilterType>
void KivParametricEq<BandFilterType>::reset() noexcept
{
    for (auto& filter : filters)
        filter->reload();
}

template <typename BandFilterType>
void KivParametricEq<BandFilterType>::setSampleRate (float newSampleRate) noexcept
{
    for (auto& filter : filters)
        filter->setSampleRate (newSampleRate);
}

// Any other band filter type needs its own explicit instantiation line here, or its uses fail to
// link.
template class KivParametricEq<EqFilterSimple<StateVariableFilter>>;
