#include "processor/KivPadApplier.h"

#include "interfaces/IKivSampler.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/catalogue/KivSnapshotFields.h"
#include "model/params/Params.h"
#include "processor/KivPadDisplayName.h"

KivPadApplier::KivPadApplier (Params& p, IKivSampler& s)
    : params (p), sampler (s)
{
}

void KivPadApplier::applyPad (const KivPad& source)
{
    const int index = source.index.load();

    if (index < 0 || index >= KivKitShape::numPads)
        return;

    auto& target = sampler.getPad (index);
    const bool undoing = params.undoManager.isPerformingUndoRedo();

    const int numMappings = juce::jlimit (1, KivKitShape::mappingsPerPad, source.numMappings.load());
    target.numMappings = numMappings;

    const int selection = juce::jmin (numMappings - 1, source.currentMapping);
    if (selection >= 0 && selection < target.numMappings)
        target.currentMapping = selection;

    if (undoing || ! params.lockPadNames)
        target.name = source.name.isNotEmpty() ? source.name : getPadDisplayName (source.mappings[0]);

    target.colour = source.colour;

    if (! undoing)
        KivSnapshotFields::writePadParameters (params, source, index);

    applyMappings (source, target, undoing);
}

void KivPadApplier::applyMappings (const KivPad& source, KivPad& target, bool undoing)
{
    const int pad = target.index.load();

    for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
    {
        const auto& from = source.mappings[m];
        auto& to = target.mappings[m];

        to.envelope.copyFrom (from.envelope);
        to.slicePoints = from.slicePoints;
        to.copyEqBands (from.eqBands.begin(), from.eqBands.size());

        if (undoing)
            continue;

        // The path is emptied for a new file only. The same file asked for again keeps its path
        // (and, in the loader, its sample) while the read runs: emptied, a pad snapshot taken
        // before the loading job set it again (the next mapping added, a second edit in quick
        // succession) carried no file, and applying that snapshot cleared the mapping for good.
        // Loading jobs write the path under the sampler's lock.
        {
            const juce::ScopedLock sl (sampler.getLock());

            if (to.path != from.path)
                to.path = {};
        }

        KivSnapshotFields::writeMappingParameters (params, from, pad, m);

        params.setSamplePath (pad, m, from.path, false, true, false, true);
    }
}
