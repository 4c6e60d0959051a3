#include "engine/voice/KivModulationMatrix.h"

#include "engine/dsp/KivRandom.h"
#include "model/KivKitShape.h"
#include "model/KivMapping.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // Layout of the engine's performance block.
    constexpr int pitchBendIndex = 13;
    constexpr int firstUnipolarPerformanceSource = 14;

    // Display values below this are shown as no modulation at all.
    constexpr float displayFloor = 0.01f;
}

KivModulationMatrix::KivModulationMatrix (const float* performanceBlock, int32_t initialSeed) noexcept
    : performance (performanceBlock),
      seed (initialSeed != 0 ? initialSeed : 12)
{
}

void KivModulationMatrix::setSampleRate (float sampleRate) noexcept
{
    if (sampleRate > 0.0f)
        displayDecay = std::min (1.0f - 8.0f / sampleRate, 0.999999f);
}

void KivModulationMatrix::startNote (KivMapping& newMapping, float newAlternate) noexcept
{
    mapping = &newMapping;

    // Two steps of the generator: the first gives random1 on the way, the state moves by both.
    int32_t firstStep = seed;
    random1 = KivRandom::unipolar (KivRandom::next (firstStep));
    random2 = KivRandom::bipolar (KivRandom::advanceBy (seed, KivRandom::multiplier * KivRandom::multiplier));
    alternate = newAlternate;

    mapping->updateModulationRanges();

    // An empty slot adds nothing unless inverted, when it adds its full amount: only the others
    // are kept, in slot order, so each destination sums its terms in the same order.
    numActiveSlots = 0;
    usedSources = 0;
    usedDestinations = 0;

    for (int i = 0; i < KivKitShape::numMatrixSlots; ++i)
    {
        const int source = mapping->matrixsource[i].load (std::memory_order_relaxed);
        const int destination = mapping->matrixdestination[i].load (std::memory_order_relaxed);

        // A slot naming a source or destination outside the tables (a damaged kit) stays inert.
        if (source < noSource || source > lastSource || destination < none || destination >= numDestinations)
            continue;

        Slot slot;
        slot.source = source;
        slot.destination = destination;
        slot.bipolar = KivMapping::isBipolarSource (source);
        slot.inverse = mapping->matrixinverse[i].load (std::memory_order_relaxed);
        slot.amount = mapping->matrixAmount[i].load (std::memory_order_relaxed);

        usedSources |= 1u << source;

        if (slot.source != noSource || slot.inverse)
        {
            activeSlots[numActiveSlots++] = slot;
            usedDestinations |= 1u << destination;
        }
    }

    writtenGroups = 0;
    for (int j = 0; j < paddedDestinations / 4; ++j)
        if ((usedDestinations >> (4 * j)) & 0xfu)
            writtenGroups |= 1u << j;

    // Display values left by the previous note keep decaying in their groups.
    displayGroups |= writtenGroups;

    anySlotActive = numActiveSlots > 0;

    mapping->modulationSource.store (this, std::memory_order_relaxed);
}

inline float KivModulationMatrix::sourceValue (int source, float amount, float velocity, float lfo,
                                        float env1, float env2, float spline) noexcept
{
    switch (source)
    {
        case noSource:        return 0.0f;
        case velocitySource:  return amount * velocity;
        case pitchBendSource: return amount * performanceValue (pitchBendIndex);
        case lfoUnipolar:     return amount * (0.5f * lfo + 0.5f);
        case lfoBipolar:      return amount * lfo;
        case splineUnipolar:  return amount * spline;
        case splineBipolar:   return amount * (2.0f * spline - 1.0f);
        case env1Source:      return amount * env1;
        case env2Source:      return amount * env2;
        case randomUnipolar:  return amount * random1;
        case randomBipolar:   return amount * random2;
        case alternateSource: return amount * alternate;
        case constantSource:  return amount;
        case noiseBipolar:    return amount * KivRandom::bipolar (KivRandom::next (seed));
        default: break;
    }

    // P 1..6 are unipolar controls (block entries 0..5), P 7..12 bipolar ones (entries 6..11).
    return amount * performanceValue (source - firstUnipolarPerformanceSource);
}

float KivModulationMatrix::performanceValue (int index) const noexcept
{
    return performance != nullptr ? performance[index] : 0.0f;
}

void KivModulationMatrix::applyModulation (float velocity, float lfo, float env1, float env2, float splineEnvelope) noexcept
{
    computeModulation (velocity, lfo, env1, env2, splineEnvelope);
    publishDisplay();
}

void KivModulationMatrix::computeModulation (float velocity, float lfo, float env1, float env2, float splineEnvelope) noexcept
{
    std::fill (std::begin (values), std::end (values), 0.0f);

    for (int i = 0; i < numActiveSlots; ++i)
    {
        const auto& slot = activeSlots[i];
        float h = sourceValue (slot.source, slot.amount, velocity, lfo, env1, env2, splineEnvelope);

        if (slot.inverse)
            h = slot.bipolar ? -h : slot.amount - h;

        values[slot.destination] += h;
    }

    updateDisplay();
}

void KivModulationMatrix::repeatLastPass (int count) noexcept
{
    if (count > 0)
        updateDisplay (count);
}

void KivModulationMatrix::updateDisplay (int count) noexcept
{
    // Peaks show at once and fall back slowly, so short modulation stays visible. Four
    // destinations at a time in vector lanes: lane by lane the same operations as one at a time
    // (the compiler will not turn the selects into vector code by itself, since they compare
    // floats), then the mapping's copies are stored one by one.
    using Lanes = float __attribute__ ((vector_size (16)));
    using LaneBits = int32_t __attribute__ ((vector_size (16)));
    constexpr int32_t magnitudeBits = 0x7fffffff;

    // A group that no slot writes and whose display values are all 0 would stay all 0 (0 is not
    // above 0, and 0 decays to 0): only the others are worked on. Each group's passes depend on
    // that group alone, so a group takes its count passes in one go.
    uint32_t stillShown = 0;

    for (uint32_t groups = displayGroups; groups != 0; groups &= groups - 1)
    {
        const int j = 4 * __builtin_ctz (groups);
        Lanes value, shown;
        std::memcpy (&value, values + j, sizeof (Lanes));
        std::memcpy (&shown, display + j, sizeof (Lanes));
        const auto valueMagnitude = (Lanes) ((LaneBits) value & magnitudeBits);

        for (int pass = 0; pass < count; ++pass)
        {
            const auto shownMagnitude = (Lanes) ((LaneBits) shown & magnitudeBits);
            const Lanes next = valueMagnitude > shownMagnitude ? value : shown * displayDecay;
            shown = (Lanes) ((LaneBits) next & magnitudeBits) < displayFloor ? Lanes {} : next;
        }

        std::memcpy (display + j, &shown, sizeof (Lanes));

        uint64_t halves[2];
        std::memcpy (halves, &shown, sizeof (halves));
        if ((halves[0] | halves[1]) != 0)
            stillShown |= 1u << (j / 4);
    }

    displayGroups = stillShown | writtenGroups;
    displayPending = true;
}

void KivModulationMatrix::publishDisplay() noexcept
{
    if (! displayPending || mapping == nullptr)
        return;

    displayPending = false;

    // Fourteen plain stores; unrolled, since the compiler leaves loops of atomics alone.
    auto* live = mapping->liveModulation;
    const float* shown = display;

   #pragma GCC unroll 14
    for (int j = 0; j < numDestinations; ++j)
        live[j].store (shown[j], std::memory_order_relaxed);
}

void KivModulationMatrix::clearLiveModulation() noexcept
{
    displayPending = false;

    if (mapping == nullptr)
        return;

    for (auto& value : mapping->liveModulation)
        value.store (0.0f, std::memory_order_relaxed);
}
