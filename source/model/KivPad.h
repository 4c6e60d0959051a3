#pragma once

#include "model/KivKitShape.h"
#include "model/KivMapping.h"
#include "model/catalogue/KivFieldCatalogue.h"

#include <juce_core/juce_core.h>

#include <atomic>

// One drum pad: its routing, level, lo-fi and compressor settings, name, colour and up to eight
// mappings. Fields named after a parameter stem mirror the pad parameter with that stem; the pad
// listener writes them and the audio thread reads them without a lock, so they are atomic.
// Copies travel reference-counted (edit copies, snapshots in the kit state).
class KivPad : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<KivPad>;

    // Opaque mid grey for pads that no owner colours; the sampler colours the kit's pads.
    static constexpr juce::uint32 defaultColour = 0xff808080u;

    KivPad();

    // A default pad that takes the other's sound and mappings (copyFrom) and its identity and
    // routing (index, voice group, note, output, mute, solo), but not its lock or runtime state.
    KivPad (const KivPad& other);
    KivPad& operator= (const KivPad&) = delete;
    ~KivPad() override = default;

    // Identity, level and compressor settings back to their defaults; the colour, the sound
    // shaping kept across resets and the mappings stay.
    void reset();

    // Takes over the other pad's sound; keeps this pad's identity, routing and lock.
    void copyFrom (const KivPad& other);

    // The mapping at the index, or nullptr outside 0..maxMappings - 1.
    KivMapping* getMapping (int mappingIndex) noexcept;
    const KivMapping* getMapping (int mappingIndex) const noexcept;

    juce::uint32 colour = defaultColour;
    std::atomic<int> voicegroup { 0 };
    std::atomic<int> midikey { 0 };
    std::atomic<int> index { 0 };
    std::atomic<int> output { 0 };
    std::atomic<bool> oneshot { false };
    std::atomic<float> volume { 0.0f };
    std::atomic<float> pitch { 0.0f };
    std::atomic<float> pan { 0.0f };
    std::atomic<bool> phase { false };
    std::atomic<bool> padmute { false };
    std::atomic<bool> padsolo { false };
    std::atomic<int> robin { 0 };
    std::atomic<int> fadeouttime { 0 };
    std::atomic<float> velocitycurve { 0.0f };
    std::atomic<float> voicegroupchoke { 0.0f };
    int currentMapping = 0;
    std::atomic<int> numMappings { 0 };
    KivMapping mappings[KivKitShape::mappingsPerPad];

    // Runtime fields of the block being rendered: written and read on the audio thread.
    float* outputLeft = nullptr;
    float* outputRight = nullptr;
    int* blockPosition = nullptr;

    // Set by a voice start on the audio thread, cleared by the editor's timers.
    std::atomic<bool> noteOnFlag { false };
    std::atomic<bool> noteOnFlagList { false };
    std::atomic<bool> mutedNoteOnFlag { false };
    float alternatingSign = 1.0f;

    std::atomic<float> samplerateenabled { 0.0f };
    std::atomic<float> samplerate { 0.0f };
    std::atomic<float> bitenabled { 0.0f };
    std::atomic<float> bit { 0.0f };
    std::atomic<float> companding { 0.0f };
    std::atomic<float> hardclip { 0.0f };
    std::atomic<float> saturation { 0.0f };
    std::atomic<float> jitter { 0.0f };
    std::atomic<float> hiss { 0.0f };
    std::atomic<float> lockenabled { 0.0f };
    std::atomic<float> timing { 0.0f };
    std::atomic<float> analog { 0.0f };
    std::atomic<float> compressorthreshold { 0.0f };
    std::atomic<float> compressorenabled { 0.0f };
    std::atomic<float> compressorattack { 0.0f };
    std::atomic<float> compressorrelease { 0.0f };
    std::atomic<float> compressorratio { 0.0f };
    std::atomic<float> compressorknee { 0.0f };

    // Marks a copy that a sampler edit changed, so that only marked copies are committed.
    bool changed = false;
    juce::String name;
    int robinCounter = 0;

private:
    void copyIdentityAndRouting (const KivPad& other);
    void copyFields (const KivPad& other, KivFieldCatalogue::PadCopy which);
};
