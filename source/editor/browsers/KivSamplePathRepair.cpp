/*
 * Repoints every mapping that uses a missing path to a found one in two passes. The first pass
 * holds the sampler's lock and collects the (pad, mapping) pairs by scanning all pads and
 * mappings. The second pass runs with the lock released: it opens one undo transaction and sets
 * each collected pair's path to the found one.
 */
#include "editor/browsers/KivSamplePathRepair.h"

#include "model/KivKitShape.h"
#include "model/KivSampler.h"
#include "model/KivStringHash.h"
#include "model/params/Params.h"

#include <utility>
#include <vector>

void KivSamplePathRepair::repoint (KivSampler& sampler, Params& params, const juce::String& missingPath, const juce::String& foundPath)
{
    std::vector<std::pair<int, int>> onMissingPath;

    {
        const juce::ScopedLock sl (sampler.getLock());

        for (int pad = 0; pad < KivKitShape::numPads; ++pad)
            for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
                if (KivStringHash::sameBytes (sampler.getMapping (pad, mapping).path, missingPath))
                    onMissingPath.emplace_back (pad, mapping);
    }

    params.undoManager.beginNewTransaction();

    for (const auto& [pad, mapping] : onMissingPath)
        params.setSamplePath (pad, mapping, foundPath, false, true, false, true);
}
