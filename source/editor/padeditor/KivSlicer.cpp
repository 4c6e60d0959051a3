/*
 * Edits the slice points of one (pad, mapping) pair held by the slicer; points are fractions of
 * the mapping's length, kept sorted except during a drag. Each edit takes the sampler lock, and
 * most refuse to act while isBusy reports a load or an empty mapping. Grid slicing spaces points
 * by a step derived from tempo, sample rate and stretch settings. Applying a slice copies the
 * shown pad to a target, writes the slice bounds, stretch fields and a fade-out through Params,
 * then reloads the sample path, working from a snapshot taken by takeSource. buildSlicePositions
 * turns a detection curve into sorted point fractions.
 */
#include "editor/padeditor/KivSlicer.h"

#include "editor/padeditor/KivSamplePosition.h"
#include "engine/dsp/KivOnsetAnalysis.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/params/Params.h"

#include <cmath>

namespace Stem = KivConstants::MappingStem;

KivSlicer::KivSlicer (IKivSampler& s, Params& p) : sampler (s), params (p) {}

void KivSlicer::setPadAndMapping (int newPad, int newMapping) noexcept
{
    pad = newPad;
    mapping = newMapping;
}

// Takes no lock itself; the reads and writes through it in this page happen inside a ScopedLock on
// the sampler lock.
KivMapping& KivSlicer::shownMapping() const { return sampler.getMapping (pad, mapping); }

bool KivSlicer::isBusy() const
{
    return sampler.isLoading() || shownMapping().length.load() <= 0;
}

int KivSlicer::truncateStartSample() const { return KivSamplePosition::truncateStartOf (shownMapping()); }
int KivSlicer::truncateEndSample() const { return KivSamplePosition::truncateEndOf (shownMapping()); }

juce::Array<float> KivSlicer::points() const
{
    const juce::ScopedLock lock (sampler.getLock());
    // A copy of the list, taken under the lock; empty while busy.
    return isBusy() ? juce::Array<float>() : shownMapping().slicePoints;
}

void KivSlicer::addSlice (int sample)
{
    const juce::ScopedLock lock (sampler.getLock());
    if (isBusy())
        return;

    auto& m = shownMapping();
    juce::DefaultElementComparator<float> ascending;
    // Stored as a fraction: sample 12000 of 48000 gives 0.25. addSorted does not skip equal
    // values, so adding the same sample twice gives two equal points.
    m.slicePoints.addSorted (ascending, (float) sample / (float) m.length.load());
}

void KivSlicer::clear()
{
    const juce::ScopedLock lock (sampler.getLock());
    shownMapping().slicePoints.clear();
}

bool KivSlicer::removePoint (int index)
{
    const juce::ScopedLock lock (sampler.getLock());
    auto& list = shownMapping().slicePoints;
    if (isBusy() || ! juce::isPositiveAndBelow (index, list.size()))
        return false;

    list.remove (index);
    // Releases spare storage after a removal, so the list never keeps more room than its points
    // need.
    list.minimiseStorageOverheads();
    return true;
}

void KivSlicer::movePoint (int index, int sample)
{
    const juce::ScopedLock lock (sampler.getLock());
    auto& m = shownMapping();
    if (! isBusy() && juce::isPositiveAndBelow (index, m.slicePoints.size()))
        m.slicePoints.set (index, (float) sample / (float) m.length.load());
}

void KivSlicer::sortPoints()
{
    const juce::ScopedLock lock (sampler.getLock());
    juce::DefaultElementComparator<float> ascending;
    shownMapping().slicePoints.sort (ascending, true);
}

void KivSlicer::setPoints (const juce::Array<float>& positions)
{
    const juce::ScopedLock lock (sampler.getLock());
    shownMapping().slicePoints = positions;
}

//==============================================================================
double KivSlicer::gridStep (const KivMapping& m, int division, float hostTempo)
{
    // Single precision as the tempo fields are; the step is only a spacing of points.
    const float fixFactor = m.stretchfixfactor.load();
    // Example without stretch: 44100 Hz, bpm 120 and division 4 give 44100 * 240 / (4 * 120) =
    // 22050 samples, one quarter of a bar. Stretched with bpm 120 and host 60, the ratio 2 doubles
    // that to 44100.
    const bool fixed = m.stretchfixenabled.load() > 0.5f;
    float ratio = 1.0f;
    if (m.stretchenabled.load() > 0.0f)
        ratio = m.stretchfixenabled.load() < 0.5f ? m.bpm.load() / hostTempo : fixFactor;

    const float tempo = fixed ? hostTempo * fixFactor : m.bpm.load();
    // A host tempo of 0 makes the ratio or the tempo infinite or NaN, and the check below turns
    // that into 0.
    const float step = (float) m.sampleRate.load() * 240.0f * ratio / ((float) division * tempo);

    // A host that reports no tempo gives no grid (an endless or empty loop otherwise).
    return std::isfinite (step) && step >= 1.0f ? (double) step : 0.0;
}

void KivSlicer::sliceGrid (int division, float hostTempo)
{
    // juce::CriticalSection is re-entrant, so the addSlice calls below take the lock again without
    // a deadlock.
    const juce::ScopedLock lock (sampler.getLock());
    if (isBusy() || division <= 0)
        return;

    const int first = truncateStartSample();
    const int last = truncateEndSample();
    const float step = (float) gridStep (shownMapping(), division, hostTempo);

    if (step > 0.0f)
        for (float k = (float) first; k < (float) last; k += step)
            addSlice ((int) k);
    else
        addSlice (first);

    // The truncate end always becomes a point, so the last slice closes at the end of the
    // truncated range.
    addSlice (last);
}

//==============================================================================
KivSlicer::Source KivSlicer::takeSource() const
{
    // One copy of every field apply needs, taken under a single lock so they all come from the
    // same moment.
    const juce::ScopedLock lock (sampler.getLock());
    const auto& m = shownMapping();
    Source source;
    source.points = m.slicePoints;
    source.path = m.path;
    source.rate = m.sampleRate.load();
    source.length = m.length.load();
    source.bpm = m.bpm.load();
    source.stretchFixFactor = m.stretchfixfactor.load();
    source.stretchFixEnabled = m.stretchfixenabled.load();
    source.stretchEnabled = m.stretchenabled.load();
    source.stretchMode = (float) m.stretchmode.load();
    source.stretchGrainSize = m.stretchgrainsize.load();
    source.offlinePitch = m.offlinepitch.load();
    source.preserveFormant = m.preserveformant.load();
    return source;
}

void KivSlicer::applySliceToPad (int slice, int target, const juce::String& samplePath)
{
    auto source = takeSource();
    source.path = samplePath;
    apply (source, slice, target);
}

// Works from a snapshot of the shown mapping: applying a slice to the shown pad itself clears
// and reloads its first mapping's sample, and the later slices must still see the length, rate
// and points the user sliced.
void KivSlicer::apply (const Source& source, int slice, int target)
{
    // A slice needs a point after it, so the last point starts no slice and is skipped; targets
    // outside the pad range are ignored.
    if (! juce::isPositiveAndBelow (target, KivKitShape::numPads) || slice < 0 || slice + 1 >= source.points.size())
        return;

    {
        const juce::ScopedLock lock (sampler.getLock());
        // A locked target pad is left untouched.
        if (sampler.getPad (target).lockenabled.load() >= 0.5f)
            return;
    }

    const float a = source.points[slice];
    const float b = source.points[slice + 1];

    if (target != pad)
    {
        // Another pad gets a full copy of the shown pad; its copied slice points are then cleared,
        // since they belong to the source loop.
        sampler.copyPad (pad, target);
        const juce::ScopedLock lock (sampler.getLock());
        sampler.getMapping (target, 0).slicePoints.clear();
    }

    // The shown pad itself is not copied: its own fields are overwritten in place.
    params.setSamplePath (target, 0, {}, false, true, false, true);

    const auto set = [&] (const juce::String& stem, float value) { params.setMappingParameter (stem, target, 0, value); };
    set (Stem::start, a);
    set (Stem::end, b);
    set (Stem::loopStart, a);
    set (Stem::loopEnd, b);
    set (Stem::bpm, source.bpm);
    set (Stem::stretchFixFactor, source.stretchFixFactor);
    set (Stem::stretchFixEnabled, source.stretchFixEnabled);
    set (Stem::stretchEnabled, source.stretchEnabled);
    set (Stem::stretchMode, source.stretchMode);
    set (Stem::stretchGrainSize, source.stretchGrainSize);
    set (Stem::offlinePitch, source.offlinePitch);
    set (Stem::preserveFormant, source.preserveFormant);
    set (Stem::loopEnabled, 0.0f);

    // A fade-out of 10 ms of the slice, from the markers as they now stand.
    const auto& written = sampler.getMapping (target, 0);
    const double span = (double) source.length * ((double) written.end.load() - (double) written.start.load());
    // Example: length 48000, start 0.25, end 0.5 give a span of 12000 samples; at 48000 Hz the
    // fade is 0.01 * 48000 / 12000 = 0.04 of the slice. A zero span gives 1.0, and any slice
    // shorter than 10 ms is clamped to a fade of 1.
    const double fade = span > 0.0 ? 0.01 * (double) source.rate / span : 1.0;
    set (Stem::fadeOut, (float) juce::jlimit (0.0, 1.0, fade));

    // The path was cleared first, so this write is a change and the sample loads again even when
    // the copied pad already named it.
    params.setSamplePath (target, 0, source.path, false, true, true, true);
}

void KivSlicer::applyAllSlicesToPads (int startPad)
{
    const auto source = takeSource();
    if (source.length <= 0)
        return;

    // One undo transaction covers every pad written by this call.
    params.undoManager.beginNewTransaction();

    // Five points give four slices on startPad to startPad + 3; from start pad 62, only pads 62
    // and 63 receive one, since apply ignores targets past the last pad.
    for (int i = 0; i < KivKitShape::numPads && i < source.points.size(); ++i)
        apply (source, i, startPad + i);
}

//==============================================================================
juce::Array<float> KivSlicer::buildSlicePositions (const std::vector<float>& held) const
{
    const juce::ScopedLock lock (sampler.getLock());
    if (isBusy())
        return {};

    const auto& m = shownMapping();
    // The curve starts at the truncate start, so that sample offset and the mapping length turn
    // curve indices into positions.
    const auto positions = KivOnsetAnalysis::markerPositions (held, m.truncatestart.load(), m.truncateend.load(),
                                                              truncateStartSample(), m.length.load());
    juce::Array<float> out;
    juce::DefaultElementComparator<float> ascending;
    for (auto p : positions)
        out.addSorted (ascending, juce::jmax (0.0f, p));

    return out;
}
