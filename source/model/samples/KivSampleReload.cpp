#include "model/samples/KivSampleReload.h"

void KivSampleReload::add (Mapping where, const juce::String& path, const LoadedSample* playing)
{
    targets.push_back ({ where, path });
    ++jobsLeft;

    if (playing != nullptr)
        playedBy[playing].push_back (where);

    // A relative path (no working folder could be used) names no file: juce::File would take it
    // from the working folder all the same.
    if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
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
