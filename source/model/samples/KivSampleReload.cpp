/*
 * Queues each mapping a reload reads again, counts its pending jobs, groups mappings by the sample
 * they played, and names existing files; each stale sample's mappings are handed out once.
 */
#include "model/samples/KivSampleReload.h"

void KivSampleReload::add (Mapping where, const juce::String& path, const juce::File& file, const LoadedSample* playing)
{
    targets.push_back ({ where, path, file });
    ++jobsLeft;

    if (playing != nullptr)
        playedBy[playing].push_back (where);

    if (file != juce::File() && file.existsAsFile())
        named.addFound (path);
}

std::vector<KivSampleReload::Mapping> KivSampleReload::takeMappingsPlaying (const LoadedSample* stale)
{
    const auto found = playedBy.find (stale);

    if (found == playedBy.end())
        return {};

    auto mappings = std::move (found->second);
    // Erasing the entry makes any later ask for this sample return none.
    playedBy.erase (found);
    return mappings;
}
