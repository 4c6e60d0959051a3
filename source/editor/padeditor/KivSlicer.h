#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class IKivSampler;
class KivMapping;
class Params;

/** The slice page's work on the shown (pad, mapping): its slice points (model data saved with the
    kit) and the pads made from them. Each slice becomes a pad of its own, a copy of the shown pad
    whose first mapping plays only that stretch of the same sample.

    Message thread only. Every read and change of a slice list happens under the sampler lock,
    because state saving and the detection job read the lists from other threads. The pad edits
    (copyPad, parameter and sample-path writes) run with the lock released: they go through the
    processor, which commits pads and posts loads, and need not wait on a panel holding the lock.
    While the sampler is loading or the mapping holds no sample, every operation does nothing. */
class KivSlicer
{
public:
    KivSlicer (IKivSampler& sampler, Params& params);

    void setPadAndMapping (int newPad, int newMapping) noexcept;
    int getPad() const noexcept { return pad; }
    int getMappingIndex() const noexcept { return mapping; }

    KivMapping& shownMapping() const;

    /** True while the sampler loads or the shown mapping has no frames; call under the lock. */
    bool isBusy() const;

    /** The mapping's truncated range in frames; call under the lock. */
    int truncateStartSample() const;
    int truncateEndSample() const;

    /** A copy of the slice points, taken under the lock (empty while busy). */
    juce::Array<float> points() const;

    /** Inserts sample / length, sorted. */
    void addSlice (int sample);

    /** Empties the slice list (also while busy: it holds no sample to slice then anyway). */
    void clear();

    /** Point i removed when it exists; false when there was none to remove. */
    bool removePoint (int index);

    /** Point i moved to the sample in place (the list is sorted again by sortPoints at the end of
        the drag, so the dragged index stays the same point while the mouse is down). */
    void movePoint (int index, int sample);
    void sortPoints();

    /** Points on a beat grid of the shown mapping's tempo over the truncated range, both ends
        included: division 4 puts one on every beat, 8 on every half beat, 16 on every quarter. */
    void sliceGrid (int division, float hostTempo);

    /** Makes slice i the first mapping of the target pad (0-based); skipped for a target outside
        the kit, a locked target, or a slice without an end point. */
    void applySliceToPad (int slice, int targetPad, const juce::String& samplePath);

    /** Slice i to pad startPad + i for every slice, at most one per pad of the kit. */
    void applyAllSlicesToPads (int startPad);

    /** Slice positions from a held detection curve (one entry per sample from the truncate start):
        the truncate start, every marked entry, the truncate end, sorted. Empty while busy. */
    juce::Array<float> buildSlicePositions (const std::vector<float>& held) const;

    /** Replaces the slice list by the positions. */
    void setPoints (const juce::Array<float>& positions);

    /** The time step of the grid in samples, or 0 when the tempo gives none. */
    static double gridStep (const KivMapping& mapping, int division, float hostTempo);

private:
    // What applying reads of the shown mapping, taken once under the lock.
    struct Source
    {
        juce::Array<float> points;
        juce::String path;
        int rate = 0, length = 0;
        float bpm = 0, stretchFixFactor = 0, stretchFixEnabled = 0, stretchEnabled = 0, stretchMode = 0,
              stretchGrainSize = 0, offlinePitch = 0, preserveFormant = 0;
    };

    Source takeSource() const;
    void apply (const Source& source, int slice, int targetPad);

    IKivSampler& sampler;
    Params& params;
    int pad = 0;
    int mapping = 0;
};
