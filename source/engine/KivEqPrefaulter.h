#pragma once

#include "model/KivEqEditSequence.h"
#include "engine/voice/KivVoiceGroups.h"
#include "model/KivKitShape.h"

#include <array>
#include <atomic>
#include <memory>

class IKivSampler;

/*  Keeps the voice groups' EQ filter memory resident for the bands the kit uses, so that the audio
    thread, which makes a layer's band filter the first time the band is used, normally writes to
    pages that are already there instead of taking a page fault in the middle of a block.

    It populates (KivVoiceGroupProcessor::prefaultEqBands) for every mapping of every pad when the
    host prepares to play; for one mapping after each edit of its bands ends (the editor's EQ, a
    pad applied, a kit loaded: all write the live mappings' bands inside their edit sequence, which
    tells this observer on the writing thread); and for every mapping of a pad that the message
    thread finds moved to another voice group. A band switched on while a note that uses it starts,
    or a note of a pad in the moment between its move and the message thread's next look, can
    still fault on the audio thread.

    Made by the engine after its voice groups and dropped before them, on the message thread. The
    populate calls run on the thread that prepares or edits, or on the message thread, never on
    the audio thread. */
class KivEqPrefaulter : private KivEqEditSequence::Observer
{
public:

    // Observes the edits of every mapping of the sampler's pads from now on.
    KivEqPrefaulter (IKivSampler& sampler, const KivVoiceGroups& voiceGroups);
    ~KivEqPrefaulter() override;

    KivEqPrefaulter (const KivEqPrefaulter&) = delete;
    KivEqPrefaulter& operator= (const KivEqPrefaulter&) = delete;

    // Every mapping of every pad, in the voice group the pad plays in now.
    void prefaultAll() noexcept;

    // One mapping of one pad.
    void prefault (int pad, int mapping) noexcept;

    // Message thread, often (the processor's timer): every mapping of each pad whose voice group
    // is not the one its mappings were last made resident in. A voice group change is a parameter
    // that any thread, the audio thread among them, may set, so it is noticed here instead.
    void followMovedPads() noexcept;

private:
    void eqEditEnded (int tag) noexcept override;
    void prefaultPad (int pad, int group) noexcept;

    IKivSampler& sampler;
    const KivVoiceGroups& voiceGroups;
    // Per pad, the voice group its mappings were last all made resident in; -1 before the first
    // time. Written by the thread that prepares and by the message thread.
    std::array<std::atomic<int>, KivKitShape::numPads> groupOfPad;
};
