#include "model/KivMapping.h"
#include "model/KivCopyAtomic.h"
#include "model/KivLatencyInputs.h"

#include "model/KivKitShape.h"
#include "model/catalogue/KivFieldCatalogue.h"
#include "model/samples/KivSampleReader.h"

#include <cmath>

namespace
{
    using KivAtomic::copyAtomic;

    constexpr float defaultDisplayScale = 0.8f;
    constexpr float tuneModulationScale = 48.0f;
}

KivMapping::KivMapping()
{
    initialiseConstantsAndBands();
    visibleStart = 0;
    displayScale = defaultDisplayScale;
    normalizeGain = 1.0f;
    reset();
    updateModulationRanges();
}

KivMapping::KivMapping (const KivMapping& other)
{
    initialiseConstantsAndBands();
    copyFrom (other);
}

void KivMapping::initialiseConstantsAndBands()
{
    for (int d = 0; d < numModulationDestinations; ++d)
    {
        modulationScale[d] = d == tuneDestination ? tuneModulationScale : 1.0f;
        modulationDisplayScale[d] = (d == 2 || d == tuneDestination) ? 0.5f : 1.0f;
    }

    eqBands.insertMultiple (0, EqSetting(), numEqBands);
}

void KivMapping::reset()
{
    // Every parameter mirror with a reset value in the field catalogue; velocity intensity and
    // delay have none and keep their values.
    for (const auto& row : KivFieldCatalogue::mappingRows())
        if (row.resetValue.has_value())
            row.field (*this).store (*row.resetValue, KivFieldConversion::none);

    length = 0;
    sampleRate = 0;
    loadedSample = nullptr;
    missing = false;
    path.clear();
    KivLatencyInputs::changed();

    playPosition = 0;
    loadProgress = 0.0f;
    noteOnFlag = false;
    noteOnFlagTabs = false;
    auditionPending = false;

    visibleStart = 0;
    visibleEnd = length.load();
    displayScale = defaultDisplayScale;

    slicePoints.clear();
    envelope.reset();
    auditionStart = 0.0f;
    auditionEnd = 1.0f;
    sampleChanged = false;

    const KivEqEditSequence::Edit edit (&eqEdits);

    for (auto& band : eqBands)
        band.reset();
}

void KivMapping::copyFrom (const KivMapping& other)
{
    if (&other == this)
        return;

    copyParameterMirrors (other);
    copyAtomic (visibleStart, other.visibleStart);
    copyAtomic (visibleEnd, other.visibleEnd);
    copyAtomic (displayScale, other.displayScale);
    path = other.path;
    copyAtomic (missing, other.missing);

    if (path.isEmpty())
        dropSample();

    slicePoints = other.slicePoints;
    envelope.copyFrom (other.envelope);
    copyEqBands (other.eqBands.begin(), other.eqBands.size());
}

void KivMapping::copyEqBands (const EqSetting* bands, int count)
{
    if (bands == nullptr || bands == eqBands.begin())
        return;

    const auto bandsToCopy = juce::jmin (count, eqBands.size());
    const KivEqEditSequence::Edit edit (&eqEdits);

    for (int i = 0; i < bandsToCopy; ++i)
        eqBands.getReference (i).copySettingsFrom (bands[i]);
}

bool KivMapping::readEqBands (EqSetting* target, int count, const EqSetting& fallback) const noexcept
{
    constexpr int maxAttempts = 8;

    for (int attempt = 1;; ++attempt)
    {
        const auto before = eqEdits.beginRead();

        for (int i = 0; i < count; ++i)
            target[i].copySettingsFrom (i < eqBands.size() ? eqBands.getReference (i) : fallback);

        if (eqEdits.isStable (before))
            return true;

        if (attempt == maxAttempts)
            return false;
    }
}

KivMapping::ModulationRanges KivMapping::computeModulationRanges() const noexcept
{
    ModulationRanges ranges;

    for (int i = 0; i < KivKitShape::numMatrixSlots; ++i)
    {
        const auto source = matrixsource[i].load();
        const auto destination = matrixdestination[i].load();

        // A destination outside the table modulates nothing; it must not index past it.
        if (! juce::isPositiveAndBelow (destination, numModulationDestinations))
            continue;

        const auto amount = (2.0f * matrixintensity[i].load() - 1.0f) * modulationScale[destination];
        ranges.amount[i] = amount;

        if (isBipolarSource (source))
        {
            ranges.upper[destination] += std::abs (amount);
            ranges.lower[destination] -= std::abs (amount);
        }
        else if (amount > 0.0f)
        {
            ranges.upper[destination] += amount;
        }
        else if (amount < 0.0f)
        {
            ranges.lower[destination] += amount;
        }
    }

    return ranges;
}

void KivMapping::updateModulationRanges() noexcept
{
    // Summed privately and then stored whole: the editor and a starting voice may both run this
    // at once, and summing straight into the shared fields (zero, then add) would let one
    // thread's zeroing and the other's additions interleave into a wrong sum.
    const auto ranges = computeModulationRanges();

    for (int d = 0; d < numModulationDestinations; ++d)
    {
        modulationUpper[d] = ranges.upper[d];
        modulationLower[d] = ranges.lower[d];
    }

    for (int i = 0; i < KivKitShape::numMatrixSlots; ++i)
        matrixAmount[i] = ranges.amount[i];
}

bool KivMapping::isBipolarSource (int source) noexcept
{
    return source >= 0 && source <= maxMatrixSource && ((bipolarSourceMask >> source) & 1u) != 0;
}

void KivMapping::copyParameterMirrors (const KivMapping& other)
{
    // The accessors hand out fields for writing too; the other mapping's are only loaded.
    auto& source = const_cast<KivMapping&> (other);

    for (const auto& row : KivFieldCatalogue::mappingRows())
        row.field (*this).store (row.field (source).load(), KivFieldConversion::none);

    // The delay is among the fields copied; the plug-in's latency follows it.
    KivLatencyInputs::changed();
}

void KivMapping::setLoadedSample (LoadedSample* sample) noexcept
{
    if (sample == nullptr)
    {
        loadedSample = nullptr;
        length = 0;
        sampleRate = 0;
        sampleChanged = true;
        KivLatencyInputs::changed();
        return;
    }

    const auto oldLength = length.load();
    const auto newLength = sample->getLength();
    const auto lastFrame = juce::jmax (0, newLength - 1);

    auto first = visibleStart.load();
    auto last = visibleEnd.load();

    if (oldLength != newLength)
    {
        first = 0;
        last = lastFrame;
    }

    // What a voice reads with the sample is written first and the pointer last: the audio thread
    // loads the pointer (acquire) before the length, rate and gain, so a voice that finds the new
    // sample also finds its length, never the old one.
    sampleRate = (int) sample->sampleRate;
    path = sample->path;
    length = newLength;
    normalizeGain = KivSampleReader::normalizeGainFor (sample->peak);
    loadedSample.store (sample, std::memory_order_release);
    KivLatencyInputs::changed();
    visibleStart = juce::jlimit (0, lastFrame, first);
    // A window that ends at the first frame shows nothing: such a window opens on the whole sample.
    visibleEnd = (last >= 1 && last <= lastFrame) ? last : lastFrame;
    displayScale = KivSampleReader::displayScaleFor (sample->peak);
    sampleChanged = true;
}

void KivMapping::dropSample()
{
    loadedSample = nullptr;
    length = 0;
    sampleRate = 0;
    KivLatencyInputs::changed();
    missing = false;
    path.clear();
    sampleChanged = true;
}
