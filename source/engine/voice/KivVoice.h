#pragma once

#include "engine/dsp/KivPanLaw.h"
#include "engine/dsp/KivSettingsMemo.h"
#include "engine/voice/KivPadEffectChain.h"
#include "engine/voice/KivVoiceNote.h"
#include "engine/voice/VoiceSampleProvider.h"
#include "model/KivKitShape.h"

#include <array>
#include <atomic>
#include <memory>

class KivMapping;
class KivPad;

// Plays one note of one pad. When its queued note starts it starts one layer per chosen mapping
// of the pad (all of them, round robin or random, or an audition window of one); every sample it
// renders the layers, sums them, runs the pad's effects and adds the result, at the pad's volume
// and pan and the master gain, to the two output samples it is given.
//
// A voice group drives it on the audio thread: per note event it calls queueNote (the old note
// fades out over the fade level and step, read and written by the group as well); between events
// renderIntoPad renders a run of samples: per sample it counts the fade level down, starts the
// pending note when the level drops below 0, and renders while the current note is not idle. A run
// is rendered layer by layer, each layer over the whole run, which gives the same samples as
// rendering one sample of every layer after the other. The editor drives a private voice sample
// by sample (KivOfflinePadRender, with renderSample). Nothing here allocates or locks, except the
// comb filter a layer makes on its first sample in comb mode.
class KivVoice
{
public:
    // One layer per mapping of the pad.
    static constexpr int numLayers = KivKitShape::mappingsPerPad;

    // performance: the engine's performance block (see KivPerformanceBlock); it must outlive the
    // voice. The voice starts at 44.1 kHz. eqMemory: the voice group's memory for its layers' EQ
    // filters (which must outlive the voice), with the slots of voice voiceIndex; null for a voice
    // of its own, which then keeps them in memory of its own.
    //
    // A voice of its own makes all its layers at once. A voice of a group makes none: a layer
    // takes about 2 KB, and a kit's thousand voices would hold eight each, most of them for
    // mapping slots no pad fills; the engine makes a slot's layer (makeLayer) before any sample
    // can reach a mapping in that slot.
    explicit KivVoice (const float* performance, const KivLayerEqMemory* eqMemory = nullptr, int voiceIndex = 0);
    ~KivVoice();

    // Makes the layer that plays mappings in slot `layer` (their index in the pad), unless it is
    // made already. Never on the audio thread: it allocates. The audio thread may render the voice
    // meanwhile: the layer is whole before the voice can see it. Calls for one voice must not
    // overlap (the engine makes layers under a lock of its own).
    void makeLayer (int layer);
    bool hasLayer (int layer) const noexcept;

    void setSampleRate (float newSampleRate);

    // Makes the note the pending one and starts the fade that hands it over: over the fade-out
    // time of the pad that was pending before when the voice is sounding, else on the next sample.
    void queueNote (KivPad* pad, int note, int velocity, bool soloActive) noexcept;

    // The pending note becomes the current one and its layers start.
    void startPendingNote() noexcept;

    // Starts layer `layer` on the pad's mapping for the current note, unless the note's velocity
    // is outside the mapping's window, the mapping has no sample, is muted, or another mapping of
    // the pad is soloed (anyMappingSolo) and this one is not. Returns whether it started.
    bool startLayer (KivPad& pad, float randomTiming, float randomAnalog, float alternate, int startFrame,
                     int endFrame, int layer, KivMapping& mapping, bool anyMappingSolo,
                     bool isRegionPreview) noexcept;

    // Renders one sample of the current note and adds it to *left and *right; the caller has
    // stepped the fade and started a pending note.
    void renderSample (float* left, float* right);

    // Renders samples start .. start + numSamples - 1 of the block into the current pad's output
    // bus (into nothing when the pad has no bus), stepping the fade and starting the pending note
    // at the sample where its fade runs out, as the sample-by-sample loop does.
    void renderIntoPad (int start, int numSamples) noexcept;

    // The index, within the next `limit` samples, of the sample at which the pending note starts;
    // `limit` when none does. The engine ends a run there, so that notes of different voices start
    // in voice order, as they do sample by sample.
    int samplesBeforeNextStart (int limit) const noexcept;

    // The longest run rendered in one go (the voice's sums live on the stack).
    static constexpr int maxRunLength = 128;

    // A layer still plays and the current note is not idle.
    bool isSounding() const noexcept;

    // Neither sounding nor waiting for a queued note: free for a new note.
    bool isFree() const noexcept { return ! isSounding() && fadeLevel < 0.0f; }

    int getNumActiveLayers() const noexcept { return numActiveLayers; }

    KivVoiceNote current;
    KivVoiceNote pending;
    // A level of 0 or more: a queued note waits and the old one fades with it; below 0 nothing
    // is queued.
    float fadeLevel = 0.0f;
    float fadeStep = 0.0f;

private:
    void startMappings (KivPad& pad, const VoiceSampleProvider::NoteStart& noteStart) noexcept;
    bool startAudition (KivPad& pad, VoiceSampleProvider::NoteStart noteStart) noexcept;
    void clearPlayPositions() noexcept;
    // Renders n samples (n <= maxRunLength) with the fade gains given (nullptr: all 1, no note
    // queued); the voice stops at the
    // sample where every layer has finished. Nothing in the run starts a note.
    void renderRun (float* left, float* right, int n, const float* fades) noexcept;

    // What every sample reads first, next to the notes and the fade above.
    const float* performance;
    std::array<VoiceSampleProvider*, numLayers> activeLayers {};
    int numActiveLayers = 0;
    // The pad's pan gains, recomputed only when the pad's "pan" moves.
    KivSettingsMemo<std::array<float, 1>, KivPanLaw::Gains> panGains;
    KivPadEffectChain effects;
    float sampleRate = 44100.0f;
    // Only for a voice outside a voice group; before the layers, which keep their EQ filters in it.
    std::unique_ptr<KivLayerEqMemory> ownEqMemory;
    const KivLayerEqMemory* eqMemory;
    const int voiceIndex;
    // Drawn when the voice is made, whenever the layers are made.
    std::array<VoiceSampleProvider::Seeds, numLayers> layerSeeds;
    // Owned; null until made. Written by makeLayer (release), read by the audio thread (acquire).
    std::array<std::atomic<VoiceSampleProvider*>, numLayers> layers {};
    int32_t randomSeed;
};

// Deletes a voice: the deleter of owning pointers to voices.
void deleteVoice (KivVoice* voice);
