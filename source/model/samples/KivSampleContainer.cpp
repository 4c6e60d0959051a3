#include "model/samples/KivSampleContainer.h"

#include "model/KivPad.h"

namespace
{
    bool isUsedByAnyMapping (const LoadedSample* sample, const KivPad* pads, int numPads) noexcept
    {
        for (int p = 0; p < numPads; ++p)
            for (const auto& mapping : pads[p].mappings)
                if (mapping.loadedSample.load() == sample)
                    return true;

        return false;
    }
}

void KivSampleContainer::clear()
{
    samples.clear (true);
}

LoadedSample* KivSampleContainer::findSample (const LoadedSample& wanted) const
{
    const juce::ScopedLock sl (lock);

    for (auto* sample : samples)
        if (sample->matches (wanted))
            return sample;

    return nullptr;
}

LoadedSample* KivSampleContainer::addSample (std::unique_ptr<LoadedSample> sample)
{
    if (sample == nullptr)
        return nullptr;

    const juce::ScopedLock sl (lock);
    return samples.add (sample.release());
}

std::vector<std::unique_ptr<LoadedSample>> KivSampleContainer::takeUnusedSamples (const KivPad* pads, int numPads)
{
    std::vector<std::unique_ptr<LoadedSample>> unused;

    // Without pads to look at, no entry is known to be unused.
    if (pads == nullptr || numPads <= 0)
        return unused;

    const juce::ScopedLock sl (lock);

    // Walking backwards takes the same entries as restarting the scan after every removal.
    for (int i = samples.size(); --i >= 0;)
        if (! isUsedByAnyMapping (samples.getUnchecked (i), pads, numPads))
            unused.emplace_back (samples.removeAndReturn (i));

    return unused;
}

juce::int64 KivSampleContainer::bytesInUse() const
{
    juce::int64 total = 0;

    for (const auto* sample : samples)
        total += (juce::int64) (sample->left.size() + sample->right.size()) * (juce::int64) sizeof (float);

    return total;
}
