#include "processor/document/KivInitPreset.h"

#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/params/Params.h"

#include <cmath>

namespace
{
    // Smaller differences are rounding left over from the units of a document; moving such a
    // parameter would only wake its listeners and the host for nothing.
    constexpr float resetThreshold = 0.0001f;
}

void KivInitPreset::load (Params& params, IKivSampler& sampler, bool respectLock)
{
    resetParameters (params, sampler, respectLock, -1);

    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
        params.resetPad (sampler, pad, respectLock);

    params.presetName = presetName;
    sampler.sendActionMessage (KivConstants::Message::presetChanged);
}

void KivInitPreset::resetParameters (Params& params, IKivSampler& sampler, bool respectLock, int onlyPad)
{
    // With no pad locked the locks protect nothing, and the protection check need not find the
    // pad of each identifier. Resetting only ever unlocks a pad, so the answer holds throughout.
    bool anyPadLocked = false;

    for (int pad = 0; pad < KivKitShape::numPads && respectLock && ! anyPadLocked; ++pad)
        anyPadLocked = sampler.getPad (pad).lockenabled.load() >= 0.5f;

    for (auto* parameter : params.createdParameters)
    {
        if (params.isParameterProtected (parameter, respectLock && anyPadLocked, sampler, onlyPad))
            continue;

        const auto defaultValue = parameter->getDefaultValue();

        if (std::abs (parameter->getValue() - defaultValue) >= resetThreshold)
            parameter->setValueNotifyingHost (defaultValue);
    }
}
