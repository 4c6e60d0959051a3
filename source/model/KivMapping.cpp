#include "model/KivMapping.h"
#include "model/KivLatencyInputs.h"

#include "model/KivKitShape.h"
#include "model/samples/KivSampleReader.h"

#include <cmath>

namespace
{
    template <typename Value>
    void copyAtomic (std::atomic<Value>& destination, const std::atomic<Value>& source) noexcept
    {
        destination.store (source.load());
    }

    void addAtomic (std::atomic<float>& destination, float amount) noexcept
    {
        destination.store (destination.load() + amount);
    }

    // The grain size lives in the units of its parameter (20..6000); 400 is that parameter's
    // default.
    constexpr float defaultGrainSize = 400.0f;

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
    volume = 0.5f;
    tune = 0.5f;
    finetune = 0.5f;
    pan = 0.5f;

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

    truncatestart = 0.0f;
    truncateend = 1.0f;
    fadein = 0.0f;
    fadeout = 0.0f;
    loopstart = 0.0f;
    loopend = 1.0f;
    start = 0.0f;
    end = 1.0f;

    velocitystart = 0;
    velocityend = 127;
    bpm = 120.0f;

    stretchenabled = 0.0f;
    stretchmode = 0;
    stretchgrainsize = defaultGrainSize;
    preserveformant = 0.0f;
    offlinepitch = 0.0f;
    stretchfixenabled = 0.0f;
    stretchfixfactor = 1.0f;

    reversenabled = 0.0f;
    loopenabled = 0.0f;
    loopmode = 0.0f;
    loopfade = 0.0f;
    solo = 0.0f;
    mute = 0.0f;

    filtertype = 0;
    filtercutoff = 1.0f;
    filterresonance = 0.0f;
    filterdrive = 0.5f;
    highpasscutoff = 0.0f;

    lfowaveform = 0;
    lforate = 0.0f;
    lfophase = 0.0f;
    lfodelay = 0.0f;
    lfosync = 0.0f;
    lfotrigger = 0.0f;

    for (auto* shape : { &ampshape, &env1shape, &env2shape })
        *shape = 0.0f;
    for (auto* attack : { &ampattack, &env1attack, &env2attack })
        *attack = 0.0f;
    for (auto* hold : { &amphold, &env1hold, &env2hold })
        *hold = 0.0f;
    for (auto* decay : { &ampdecay, &env1decay, &env2decay })
        *decay = 0.0f;
    for (auto* sustain : { &ampsustain, &env1sustain, &env2sustain })
        *sustain = 1.0f;
    for (auto* release : { &amprelease, &env1release, &env2release })
        *release = 0.0f;

    _phase = 0.0f;
    channelswitch = 0.0f;
    mono = 1.0f;
    outputmode = 0;
    normalizesample = 0.0f;

    slicePoints.clear();
    envelope.reset();
    auditionStart = 0.0f;
    auditionEnd = 1.0f;
    sampleChanged = false;

    for (int i = 0; i < KivKitShape::numMatrixSlots; ++i)
    {
        matrixsource[i] = 0;
        matrixdestination[i] = 0;
        matrixintensity[i] = 0.5f;
        matrixinverse[i] = false;
    }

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

    for (int i = 0; i < bandsToCopy; ++i)
        eqBands.getReference (i).copySettingsFrom (bands[i]);
}

void KivMapping::updateModulationRanges() noexcept
{
    for (int d = 0; d < numModulationDestinations; ++d)
    {
        modulationUpper[d] = 0.0f;
        modulationLower[d] = 0.0f;
    }

    for (int i = 0; i < KivKitShape::numMatrixSlots; ++i)
    {
        const auto source = matrixsource[i].load();
        const auto destination = matrixdestination[i].load();

        // A destination outside the table modulates nothing; it must not index past it.
        if (! juce::isPositiveAndBelow (destination, numModulationDestinations))
        {
            matrixAmount[i] = 0.0f;
            continue;
        }

        const auto amount = (2.0f * matrixintensity[i].load() - 1.0f) * modulationScale[destination];
        matrixAmount[i] = amount;

        if (isBipolarSource (source))
        {
            addAtomic (modulationUpper[destination], std::abs (amount));
            addAtomic (modulationLower[destination], -std::abs (amount));
        }
        else if (amount > 0.0f)
        {
            addAtomic (modulationUpper[destination], amount);
        }
        else if (amount < 0.0f)
        {
            addAtomic (modulationLower[destination], amount);
        }
    }
}

bool KivMapping::isBipolarSource (int source) noexcept
{
    return source >= 0 && source <= maxMatrixSource && ((bipolarSourceMask >> source) & 1u) != 0;
}

void KivMapping::copyParameterMirrors (const KivMapping& other)
{
    copyAtomic (stretchenabled, other.stretchenabled);
    copyAtomic (stretchfixenabled, other.stretchfixenabled);
    copyAtomic (stretchfixfactor, other.stretchfixfactor);
    copyAtomic (stretchmode, other.stretchmode);
    copyAtomic (stretchgrainsize, other.stretchgrainsize);
    copyAtomic (offlinepitch, other.offlinepitch);
    copyAtomic (preserveformant, other.preserveformant);

    copyAtomic (start, other.start);
    copyAtomic (end, other.end);
    copyAtomic (loopstart, other.loopstart);
    copyAtomic (loopend, other.loopend);
    copyAtomic (fadein, other.fadein);
    copyAtomic (fadeout, other.fadeout);
    copyAtomic (truncatestart, other.truncatestart);
    copyAtomic (truncateend, other.truncateend);

    copyAtomic (volume, other.volume);
    copyAtomic (pan, other.pan);
    copyAtomic (tune, other.tune);
    copyAtomic (finetune, other.finetune);
    copyAtomic (velocityintensity, other.velocityintensity);
    copyAtomic (delay, other.delay);
    KivLatencyInputs::changed();

    copyAtomic (_phase, other._phase);
    copyAtomic (channelswitch, other.channelswitch);
    copyAtomic (mono, other.mono);
    copyAtomic (outputmode, other.outputmode);
    copyAtomic (bpm, other.bpm);

    copyAtomic (reversenabled, other.reversenabled);
    copyAtomic (normalizesample, other.normalizesample);
    copyAtomic (loopenabled, other.loopenabled);
    copyAtomic (loopmode, other.loopmode);
    copyAtomic (loopfade, other.loopfade);

    copyAtomic (filtertype, other.filtertype);
    copyAtomic (filtercutoff, other.filtercutoff);
    copyAtomic (filterresonance, other.filterresonance);
    copyAtomic (filterdrive, other.filterdrive);
    copyAtomic (highpasscutoff, other.highpasscutoff);

    copyAtomic (lfowaveform, other.lfowaveform);
    copyAtomic (lforate, other.lforate);
    copyAtomic (lfophase, other.lfophase);
    copyAtomic (lfodelay, other.lfodelay);
    copyAtomic (lfosync, other.lfosync);
    copyAtomic (lfotrigger, other.lfotrigger);

    copyAtomic (ampshape, other.ampshape);
    copyAtomic (ampattack, other.ampattack);
    copyAtomic (amphold, other.amphold);
    copyAtomic (ampdecay, other.ampdecay);
    copyAtomic (ampsustain, other.ampsustain);
    copyAtomic (amprelease, other.amprelease);
    copyAtomic (env1shape, other.env1shape);
    copyAtomic (env1attack, other.env1attack);
    copyAtomic (env1hold, other.env1hold);
    copyAtomic (env1decay, other.env1decay);
    copyAtomic (env1sustain, other.env1sustain);
    copyAtomic (env1release, other.env1release);
    copyAtomic (env2shape, other.env2shape);
    copyAtomic (env2attack, other.env2attack);
    copyAtomic (env2hold, other.env2hold);
    copyAtomic (env2decay, other.env2decay);
    copyAtomic (env2sustain, other.env2sustain);
    copyAtomic (env2release, other.env2release);

    copyAtomic (solo, other.solo);
    copyAtomic (mute, other.mute);
    copyMatrixSlots (other);
    copyAtomic (velocitystart, other.velocitystart);
    copyAtomic (velocityend, other.velocityend);
}

void KivMapping::copyMatrixSlots (const KivMapping& other)
{
    for (int i = 0; i < KivKitShape::numMatrixSlots; ++i)
    {
        copyAtomic (matrixsource[i], other.matrixsource[i]);
        copyAtomic (matrixdestination[i], other.matrixdestination[i]);
        copyAtomic (matrixintensity[i], other.matrixintensity[i]);
        copyAtomic (matrixinverse[i], other.matrixinverse[i]);
    }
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

    sampleRate = (int) sample->sampleRate;
    path = sample->path;
    loadedSample = sample;
    length = newLength;
    KivLatencyInputs::changed();
    visibleStart = juce::jlimit (0, lastFrame, first);
    // A window that ends at the first frame shows nothing: such a window opens on the whole sample.
    visibleEnd = (last >= 1 && last <= lastFrame) ? last : lastFrame;
    displayScale = KivSampleReader::displayScaleFor (sample->peak);
    normalizeGain = KivSampleReader::normalizeGainFor (sample->peak);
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
