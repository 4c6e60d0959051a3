#include "model/samples/KivSampleContainer.h"

#include "model/KivPad.h"

#include <algorithm>
#include <unordered_set>

namespace
{
    // What the mappings point at, gathered once: asking every mapping for each entry cost the
    // number of entries times the number of mappings.
    std::unordered_set<const LoadedSample*> samplesUsedBy (const KivPad* pads, int numPads)
    {
        std::unordered_set<const LoadedSample*> used;

        for (int p = 0; p < numPads; ++p)
            for (const auto& mapping : pads[p].mappings)
                if (const auto* sample = mapping.loadedSample.load())
                    used.insert (sample);

        return used;
    }
}

void KivSampleContainer::clear()
{
    byPath.clear();
    samples.clear (true);
}

LoadedSample* KivSampleContainer::findSample (const LoadedSample& wanted) const
{
    const juce::ScopedLock sl (lock);
    const auto entries = byPath.find (wanted.path);

    if (entries == byPath.end())
        return nullptr;

    for (auto* sample : entries->second)
        if (sample->matches (wanted))
            return sample;

    return nullptr;
}

LoadedSample* KivSampleContainer::addSample (std::unique_ptr<LoadedSample> sample)
{
    if (sample == nullptr)
        return nullptr;

    const juce::ScopedLock sl (lock);
    sample->generation = generation.load();
    auto* added = samples.add (sample.release());

    if (added->path.isNotEmpty())
        byPath[added->path].push_back (added);

    return added;
}

void KivSampleContainer::forgetPaths()
{
    // Only the index forgets: an entry's fields are read without this lock (a loading job reads
    // the path of the entry its mapping plays under the sampler's lock alone), so none is written
    // once the entry is here. Out of the index, an entry is never found again; it leaves with
    // takeUnusedSamples once no mapping points at it.
    byPath.clear();
    ++generation;
}

void KivSampleContainer::forgetInIndex (const LoadedSample* sample)
{
    // A forgotten entry is in no list, though its path may have a list of newer entries.
    const auto entries = byPath.find (sample->path);

    if (entries == byPath.end())
        return;

    auto& list = entries->second;
    list.erase (std::remove (list.begin(), list.end(), sample), list.end());

    if (list.empty())
        byPath.erase (entries);
}

std::vector<std::unique_ptr<LoadedSample>> KivSampleContainer::takeUnusedSamples (const KivPad* pads, int numPads)
{
    std::vector<std::unique_ptr<LoadedSample>> unused;

    // Without pads to look at, no entry is known to be unused.
    if (pads == nullptr || numPads <= 0)
        return unused;

    const juce::ScopedLock sl (lock);
    const auto used = samplesUsedBy (pads, numPads);

    // Walking backwards takes the same entries as restarting the scan after every removal.
    for (int i = samples.size(); --i >= 0;)
        if (used.count (samples.getUnchecked (i)) == 0)
        {
            forgetInIndex (samples.getUnchecked (i));
            unused.emplace_back (samples.removeAndReturn (i));
        }

    return unused;
}

juce::int64 KivSampleContainer::bytesInUse() const
{
    juce::int64 total = 0;

    for (const auto* sample : samples)
        total += (juce::int64) (sample->left.size() + sample->right.size()) * (juce::int64) sizeof (float);

    return total;
}
