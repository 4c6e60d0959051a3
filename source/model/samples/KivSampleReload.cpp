#include "model/samples/KivSampleReload.h"

#include "model/KivSystemFolders.h"

void KivSampleReload::add (Mapping where, const juce::String& path, const LoadedSample* playing)
{
    targets.push_back ({ where, path });
    ++jobsLeft;

    if (playing != nullptr)
        playedBy[playing].push_back (where);

    // A path that is not rooted (its folder could not be used) names no file: juce::File would
    // take it from that folder all the same.
    if (KivSystemFolders::isRooted (path) && juce::File (path).existsAsFile())
        named.addFound (path);
}

std::vector<KivSampleReload::Mapping> KivSampleReload::takeMappingsPlaying (const LoadedSample* stale)
{
    const auto found = playedBy.find (stale);

    if (found == playedBy.end())
        return {};

    auto mappings = std::move (found->second);
    playedBy.erase (found);
    return mappings;
}
