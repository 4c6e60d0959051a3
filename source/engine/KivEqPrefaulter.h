#pragma once

#include "model/KivEqEditSequence.h"
#include "model/KivKitShape.h"

#include <array>
#include <memory>

class IKivSampler;
class KivVoiceGroupProcessor;

/*  Keeps the voice groups' EQ filter memory resident for the bands the kit uses, so that the audio
    thread, which makes a layer's band filter the first time the band is used, normally writes to
    pages that are already there instead of taking a page fault in the middle of a block.

    It populates (KivVoiceGroupProcessor::prefaultEqBands) for every mapping of every pad when the
    host prepares to play, and for one mapping after each edit of its bands ends: the editor's EQ,
    a pad applied, a kit loaded, all write the live mappings' bands inside their edit sequence,
    which tells this observer on the writing thread. A band switched on while a note that uses it
    starts can still fault on the audio thread; so can a pad moved to another voice group, until
    the next prepare or edit of its bands.

    Made by the engine after its voice groups and dropped before them, on the message thread. The
    populate calls run on the thread that prepares or edits, never on the audio thread. */
class KivEqPrefaulter : private KivEqEditSequence::Observer
{
public:
    using VoiceGroups = std::array<std::unique_ptr<KivVoiceGroupProcessor>, KivKitShape::numVoiceGroups>;

    // Observes the edits of every mapping of the sampler's pads from now on.
    KivEqPrefaulter (IKivSampler& sampler, const VoiceGroups& voiceGroups);
    ~KivEqPrefaulter() override;

    KivEqPrefaulter (const KivEqPrefaulter&) = delete;
    KivEqPrefaulter& operator= (const KivEqPrefaulter&) = delete;

    // Every mapping of every pad, in the voice group the pad plays in now.
    void prefaultAll() noexcept;

    // One mapping of one pad.
    void prefault (int pad, int mapping) noexcept;

private:
    void eqEditEnded (int tag) noexcept override;

    IKivSampler& sampler;
    const VoiceGroups& voiceGroups;
};
