#pragma once

#include "model/KivKitShape.h"

#include <cstdint>

class KivMapping;

/** The six-slot modulation matrix of one voice layer: per sample it turns the layer's sources
    into the values of its 14 destinations, and keeps the decaying display values that the
    editor's modulated knobs show through the mapping's `liveModulation`.

    Runs on the audio thread (or on the editor's thread for its offline voice). The slots are
    copied at each note start, so edits of the matrix reach the next note.
*/
class KivModulationMatrix
{
public:
    static constexpr int numDestinations = 14;

    enum Destination
    {
        none = 0,
        volume = 1,
        pan = 2,
        tune = 3,
        cutoff = 4,
        resonance = 5,
        delay = 6,
        sampleStart = 7,
        loopStart = 8,
        lfoRate = 9,
        ampAttack = 10,
        ampDecay = 11,
        sampleEnd = 12,
        loopEnd = 13
    };

    // Sources 14..19 and 20..25 are the performance values 0..5 and 6..11.
    enum Source
    {
        noSource = 0,
        velocitySource = 1,
        pitchBendSource = 2,
        lfoUnipolar = 3,
        lfoBipolar = 4,
        splineUnipolar = 5,
        splineBipolar = 6,
        env1Source = 7,
        env2Source = 8,
        randomUnipolar = 9,
        randomBipolar = 10,
        alternateSource = 11,
        constantSource = 12,
        noiseBipolar = 13,
        lastSource = 25
    };

    /** performance: the engine's performance block (12 performance values, then master gain and
        pitch bend, ...), read on every step. seed: the layer's generator state for the per-note
        random values and the noise source; a 0, which would stick, becomes 12. */
    KivModulationMatrix (const float* performance, int32_t seed) noexcept;

    /** Sets the decay of the display values for the host rate. */
    void setSampleRate (float sampleRate) noexcept;

    /** At a layer start: draws the note's two random values, recomputes the mapping's amounts and
        modulation ranges, copies its six slots and marks this layer as the mapping's source of
        live modulation. alternate is the pad's alternating +-1 for this note. */
    void startNote (KivMapping& mapping, float alternate) noexcept;

    /** One modulation pass: recomputes the 14 destination values from the sources (velocity 0..1,
        lfo -1..1, env1 and env2 0..1, spline envelope 0..1) and updates the display values. */
    void applyModulation (float velocity, float lfo, float env1, float env2, float splineEnvelope) noexcept;

    /** The same pass, but the mapping's display values wait for publishDisplay: a layer that
        renders a run of samples shows the run's last values once, at its end. */
    void computeModulation (float velocity, float lfo, float env1, float env2, float splineEnvelope) noexcept;

    /** Stores the display values of the last pass into the mapping, when a pass since the last
        store or clear has not shown them yet. */
    void publishDisplay() noexcept;

    /** True when a slot copied at the last note start can add anything: a slot with a source, or
        an inverted one. Without one every destination stays 0, so a layer may skip the passes. */
    bool hasActiveSlots() const noexcept { return anySlotActive; }

    /** Whether a slot copied at the last note start reads the LFO, the spline envelope or one of
        the two envelopes. A source no slot reads does not change any destination, so the layer
        may leave it unevaluated. */
    bool usesLfo() const noexcept { return usesSource (lfoUnipolar) || usesSource (lfoBipolar); }
    bool usesSplineEnvelope() const noexcept { return usesSource (splineUnipolar) || usesSource (splineBipolar); }
    bool usesEnvelope1() const noexcept { return usesSource (env1Source); }
    bool usesEnvelope2() const noexcept { return usesSource (env2Source); }

    /** True when no slot copied at the last note start reads a source that moves from pass to
        pass (LFO, spline envelope, the two envelopes, noise): then, while the performance
        values hold (within a run of samples), every pass gives the values of the first. */
    bool isSteadyWithinRun() const noexcept { return (usedSources & movingSources) == 0; }

    /** count more passes that give the values of the last one (isSteadyWithinRun, within a run):
        only the display values move, as those passes would move them. */
    void repeatLastPass (int count) noexcept;

    /** Whether a slot copied at the last note start writes to the destination: the others stay 0
        on every pass. */
    bool modulates (int destination) const noexcept { return (usedDestinations & (1u << destination)) != 0; }

    /** The value of a destination from the last pass (semitones for tune, else a 0..1 offset). */
    float getValue (int destination) const noexcept { return values[destination]; }

    /** Clears the mapping's display values (when the layer's amplitude envelope has turned off). */
    void clearLiveModulation() noexcept;

private:
    struct Slot
    {
        int source = 0;
        int destination = 0;
        float amount = 0.0f;
        bool inverse = false;
        bool bipolar = false;
    };

    float sourceValue (int source, float amount, float velocity, float lfo, float env1, float env2, float spline) noexcept;
    float performanceValue (int index) const noexcept;
    void updateDisplay() noexcept { updateDisplay (1); }
    // count display passes over the same values.
    void updateDisplay (int count) noexcept;

    static constexpr uint32_t movingSources = (1u << lfoUnipolar) | (1u << lfoBipolar) | (1u << splineUnipolar)
                                              | (1u << splineBipolar) | (1u << env1Source) | (1u << env2Source)
                                              | (1u << noiseBipolar);

    bool usesSource (int source) const noexcept { return (usedSources & (1u << source)) != 0; }

    const float* performance;
    int32_t seed;
    KivMapping* mapping = nullptr;
    // The slots copied at the note start that can add anything, in slot order.
    Slot activeSlots[KivKitShape::numMatrixSlots];
    int numActiveSlots = 0;
    float random1 = 0.0f;
    float random2 = 0.0f;
    float alternate = 0.0f;
    // Padded to whole groups of four, so the display pass runs on vectors; the padding stays 0.
    static constexpr int paddedDestinations = 16;
    alignas (16) float values[paddedDestinations] {};
    alignas (16) float display[paddedDestinations] {};
    float displayDecay = 1.0f - 8.0f / 44100.0f;
    bool anySlotActive = false;
    // A pass has run since the display values were last stored or cleared.
    bool displayPending = false;
    // Bit s set: some slot reads source s.
    uint32_t usedSources = 0;
    // Bit d set: some active slot writes destination d.
    uint32_t usedDestinations = 0;
    // Bit j set: the display pass works on destinations 4j .. 4j + 3, because a slot writes one
    // of them or one of their display values is not 0. The other groups hold 0 and would stay 0.
    uint32_t displayGroups = 0;
    // Bit j set: an active slot writes one of destinations 4j .. 4j + 3.
    uint32_t writtenGroups = 0;
};
