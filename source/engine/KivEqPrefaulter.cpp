#include "engine/KivEqPrefaulter.h"

#include "engine/voice/KivVoiceGroupProcessor.h"
#include "interfaces/IKivSampler.h"
#include "model/KivPad.h"

KivEqPrefaulter::KivEqPrefaulter (IKivSampler& samplerToUse, const KivVoiceGroups& groups)
    : sampler (samplerToUse),
      voiceGroups (groups)
{
    for (auto& group : groupOfPad)
        group.store (-1, std::memory_order_relaxed);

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
        prefaultPad (p, sampler.getPad (p).voicegroup.load (std::memory_order_relaxed));
}

void KivEqPrefaulter::followMovedPads() noexcept
{
    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        const int group = sampler.getPad (p).voicegroup.load (std::memory_order_relaxed);

        if (group != groupOfPad[(size_t) p].load (std::memory_order_relaxed))
            prefaultPad (p, group);
    }
}

void KivEqPrefaulter::prefaultPad (int pad, int group) noexcept
{
    // Recorded first: a move meanwhile is then seen again on the next look.
    groupOfPad[(size_t) pad].store (group, std::memory_order_relaxed);

    for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
        prefault (pad, m);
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
