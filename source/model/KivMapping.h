#pragma once

#include "engine/dsp/EqSetting.h"
#include "model/KivEnvelope.h"
#include "model/KivEqEditSequence.h"
#include "model/KivKitShape.h"
#include "model/samples/LoadedSample.h"

#include <juce_core/juce_core.h>

#include <atomic>

// One sample zone of a pad. Fields named after a parameter stem mirror the mapping parameter
// with that stem; the mapping listener writes them. The audio thread reads the mapping without
// a lock, so every field that one thread writes while another reads it is atomic. The slice
// points and the EQ bands are written on the message thread only; the path by the loading jobs,
// on their workers, under the sampler's lock: read it under that lock.
class KivMapping
{
public:
    static constexpr int numModulationDestinations = 14;
    static constexpr int numEqBands = 5;
    static constexpr int maxMatrixSource = 25;
    // Sources 2, 4, 6, 10, 11, 13 and 20..25 swing both ways around zero.
    static constexpr juce::uint32 bipolarSourceMask = 0x3F02C54u;
    static constexpr int tuneDestination = 3;

    KivMapping();
    KivMapping (const KivMapping& other);
    KivMapping& operator= (const KivMapping&) = delete;
    ~KivMapping() = default;

    // All settings back to their defaults, the sample dropped from the mapping (the container
    // keeps it until purged), the envelope reset and the EQ bands reset in place.
    void reset();

    // Takes the other mapping's settings, view, path, slices, envelope and EQ. Loaded audio is
    // not copied: a copy that names a file gets it only when that path is loaded again; a copy
    // without a path drops this mapping's sample.
    void copyFrom (const KivMapping& other);

    // Copies band settings into the bands this mapping already holds, band by band; the number
    // of bands never changes.
    void copyEqBands (const EqSetting* bands, int count);

    // Audio thread: copies the band settings (EqSetting::copySettingsFrom) into `target`, whole
    // edits only: a copy that overlapped an edit of the message thread is taken again, a few
    // times at most (an edit is a handful of stores). Bands beyond the mapping's get `fallback`.
    // Returns false when every attempt overlapped an edit; every field then still holds a value
    // some setter stored (clamped), only not all from the same edit.
    bool readEqBands (EqSetting* target, int count, const EqSetting& fallback) const noexcept;

    // Points the mapping at a sample (null for none): its rate, length, name (as the path),
    // normalisation gain and display scale follow the sample; the view window stays when the
    // length is unchanged and otherwise shows the whole sample; sounding voices stop reading the
    // old data (sampleChanged). The sample is not owned and must outlive the mapping's use of it.
    // Runs on the thread that hands the sample over: a loading job (under the container's lock)
    // or the message thread for a mapping of the editor's own.
    void setLoadedSample (LoadedSample* sample) noexcept;

    // The per-slot amounts and per-destination sums of the matrix slots' mirrors, computed
    // without writing anything: what a modulated knob draws from.
    struct ModulationRanges
    {
        float upper[numModulationDestinations] {};
        float lower[numModulationDestinations] {};
        float amount[KivKitShape::numMatrixSlots] {};
    };

    ModulationRanges computeModulationRanges() const noexcept;

    // Recomputes matrixAmount and the per-destination modulation ranges from the matrix slots.
    void updateModulationRanges() noexcept;

    static bool isBipolarSource (int source) noexcept;

    std::atomic<int> length { 0 };
    std::atomic<int> sampleRate { 0 };
    std::atomic<float> stretchenabled { 0.0f };
    std::atomic<float> stretchfixenabled { 0.0f };
    std::atomic<float> stretchfixfactor { 0.0f };
    std::atomic<int> stretchmode { 0 };
    std::atomic<float> stretchgrainsize { 0.0f };
    std::atomic<float> offlinepitch { 0.0f };
    std::atomic<float> preserveformant { 0.0f };
    std::atomic<float> normalizeGain { 0.0f };
    std::atomic<float> loadProgress { 0.0f };

    std::atomic<float> start { 0.0f };
    std::atomic<float> end { 0.0f };
    std::atomic<float> loopstart { 0.0f };
    std::atomic<float> loopend { 0.0f };
    std::atomic<float> fadein { 0.0f };
    std::atomic<float> fadeout { 0.0f };
    std::atomic<float> truncatestart { 0.0f };
    std::atomic<float> truncateend { 0.0f };

    std::atomic<float> volume { 0.0f };
    std::atomic<float> pan { 0.0f };
    std::atomic<float> tune { 0.0f };
    std::atomic<float> finetune { 0.0f };
    std::atomic<float> velocityintensity { 0.0f };
    std::atomic<float> delay { 0.0f };

    std::atomic<float> _phase { 0.0f };
    std::atomic<float> channelswitch { 0.0f };
    std::atomic<float> mono { 0.0f };
    std::atomic<int> outputmode { 0 };
    std::atomic<float> bpm { 0.0f };

    std::atomic<float> reversenabled { 0.0f };
    std::atomic<float> normalizesample { 0.0f };
    std::atomic<float> loopenabled { 0.0f };
    std::atomic<float> loopmode { 0.0f };
    std::atomic<float> loopfade { 0.0f };

    std::atomic<int> filtertype { 0 };
    std::atomic<float> filtercutoff { 0.0f };
    std::atomic<float> filterresonance { 0.0f };
    std::atomic<float> filterdrive { 0.0f };
    std::atomic<float> highpasscutoff { 0.0f };

    std::atomic<int> lfowaveform { 0 };
    std::atomic<float> lforate { 0.0f };
    std::atomic<float> lfophase { 0.0f };
    std::atomic<float> lfodelay { 0.0f };
    std::atomic<float> lfosync { 0.0f };
    std::atomic<float> lfotrigger { 0.0f };

    std::atomic<float> ampshape { 0.0f };
    std::atomic<float> ampattack { 0.0f };
    std::atomic<float> amphold { 0.0f };
    std::atomic<float> ampdecay { 0.0f };
    std::atomic<float> ampsustain { 0.0f };
    std::atomic<float> amprelease { 0.0f };
    std::atomic<float> env1shape { 0.0f };
    std::atomic<float> env1attack { 0.0f };
    std::atomic<float> env1hold { 0.0f };
    std::atomic<float> env1decay { 0.0f };
    std::atomic<float> env1sustain { 0.0f };
    std::atomic<float> env1release { 0.0f };
    std::atomic<float> env2shape { 0.0f };
    std::atomic<float> env2attack { 0.0f };
    std::atomic<float> env2hold { 0.0f };
    std::atomic<float> env2decay { 0.0f };
    std::atomic<float> env2sustain { 0.0f };
    std::atomic<float> env2release { 0.0f };

    std::atomic<float> solo { 0.0f };
    std::atomic<float> mute { 0.0f };

    // Element i mirrors the parameters of matrix slot i.
    std::atomic<int> matrixsource[KivKitShape::numMatrixSlots] {};
    std::atomic<int> matrixdestination[KivKitShape::numMatrixSlots] {};
    std::atomic<float> matrixintensity[KivKitShape::numMatrixSlots] {};
    std::atomic<bool> matrixinverse[KivKitShape::numMatrixSlots] {};

    std::atomic<int> velocitystart { 0 };
    std::atomic<int> velocityend { 0 };

    // Set by the slice editor: the next voice start plays [auditionStart, auditionEnd] once.
    std::atomic<bool> auditionPending { false };
    std::atomic<float> auditionEnd { 0.0f };
    std::atomic<float> auditionStart { 0.0f };
    // Set by a voice when it starts playing the mapping; each editor view reads and clears its
    // own: noteOnFlag the waveform view's play cursor, noteOnFlagTabs the mapping tab's flash.
    std::atomic<bool> noteOnFlag { false };
    std::atomic<bool> noteOnFlagTabs { false };
    // Raised whenever the sample is replaced or dropped; a sounding voice stops reading then.
    std::atomic<bool> sampleChanged { false };

    juce::String path;
    // Not owned: an entry of the sampler's container, swapped under the container's lock.
    std::atomic<LoadedSample*> loadedSample { nullptr };
    juce::Array<float> slicePoints;
    juce::Array<EqSetting> eqBands;
    // Every message-thread write of eqBands runs inside a KivEqEditSequence::Edit on this, so
    // that readEqBands never hands a voice half an edit.
    KivEqEditSequence eqEdits;
    std::atomic<bool> missing { false };
    KivEnvelope envelope;

    std::atomic<int> visibleStart { 0 };
    std::atomic<int> visibleEnd { 0 };
    std::atomic<float> displayScale { 0.0f };
    std::atomic<int> playPosition { 0 };
    int playingVoiceId = 0;

    std::atomic<float> modulationUpper[numModulationDestinations] {};
    std::atomic<float> modulationLower[numModulationDestinations] {};
    float modulationScale[numModulationDestinations] {};
    float modulationDisplayScale[numModulationDestinations] {};
    std::atomic<float> matrixAmount[KivKitShape::numMatrixSlots] {};
    std::atomic<const void*> modulationSource { nullptr };
    std::atomic<float> liveModulation[numModulationDestinations] {};

private:
    // What both constructors share before their own steps: scale constants and the five bands.
    void initialiseConstantsAndBands();
    void copyParameterMirrors (const KivMapping& other);
    void dropSample();
};
