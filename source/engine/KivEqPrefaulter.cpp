#include "engine/KivEqPrefaulter.h"

#include "engine/voice/KivVoiceGroupProcessor.h"
#include "interfaces/IKivSampler.h"
#include "model/KivPad.h"

KivEqPrefaulter::KivEqPrefaulter (IKivSampler& samplerToUse, const VoiceGroups& groups)
    : sampler (samplerToUse),
      voiceGroups (groups)
{
    // The tag names the mapping: pad * mappingsPerPad + mapping.
    for (int p = 0; p < KivKitShape::numPads; ++p)
        for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
            sampler.getPad (p).mappings[m].eqEdits.setObserver (this, p * KivKitShape::mappingsPerPad + m);
}

KivEqPrefaulter::~KivEqPrefaulter()
{
    for (int p = 0; p < KivKitShape::numPads; ++p)
        for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
            sampler.getPad (p).mappings[m].eqEdits.setObserver (nullptr, 0);
}

void KivEqPrefaulter::prefaultAll() noexcept
{
    for (int p = 0; p < KivKitShape::numPads; ++p)
        for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
            prefault (p, m);
}

void KivEqPrefaulter::prefault (int pad, int mapping) noexcept
{
    if (! juce::isPositiveAndBelow (pad, KivKitShape::numPads) || ! juce::isPositiveAndBelow (mapping, KivKitShape::mappingsPerPad))
        return;

    auto& model = sampler.getPad (pad);
    // The same test the voice groups use to pick a pad's notes (a group plays the pads whose
    // voicegroup is its index), so a value out of range is played by no group.
    const int group = model.voicegroup.load (std::memory_order_relaxed);

    if (! juce::isPositiveAndBelow (group, KivKitShape::numVoiceGroups) || voiceGroups[(size_t) group] == nullptr)
        return;

    voiceGroups[(size_t) group]->prefaultEqBands (model.mappings[mapping], mapping);
}

void KivEqPrefaulter::eqEditEnded (int tag) noexcept
{
    prefault (tag / KivKitShape::mappingsPerPad, tag % KivKitShape::mappingsPerPad);
}
