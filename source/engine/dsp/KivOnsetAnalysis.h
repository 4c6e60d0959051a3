#pragma once

#include <functional>
#include <optional>
#include <vector>

// The slicer's onset detection, free of any component: the hop loop over a sample range, the held
// and normalised detection curve, and the onset markers found in it. The slice page runs it on
// its own worker pool; tests and benchmarks run it directly.
namespace KivOnsetAnalysis
{
// The frame follows the "SIZE" knob (0..1 -> 1500..3500 samples); the hop is a sixteenth of it.
int frameSizeFor (float size) noexcept;
int hopFor (int frameSize) noexcept;

// A held-curve entry above this marks an onset (the curve itself is normalised to 1).
constexpr float markerValue = 1000.0f;

struct Source
{
    // Fills `mono` with `count` samples of the mono mix starting at sample `position`; returns
    // false when the sample went away (loading, emptied), which ends the run without a result.
    std::function<bool (int position, int count, float* mono)> readMono;

    // The end of the analysed range, read again every hop (the user may truncate meanwhile).
    std::function<int()> rangeEnd;

    // True when a newer run was queued or the run was asked to stop.
    std::function<bool()> cancelled;

    int rangeStart = 0;
    int sampleRate = 44100;
};

// One value per analysed sample, counted from the range start, normalised to a maximum of 1
// (a silent range stays all 0); nullopt when the run ended without a result.
std::optional<std::vector<float>> computeHeldCurve (const Source& source, float size);

// Writes markerValue one sample after the start of every rise above 1 - threshold (walked back
// over the blocks that still rose by more than 0.008); a rise walked back to entry 0 gives none.
void markOnsets (std::vector<float>& held, float threshold, int hop);

// The marker lines as normalised sample positions: the truncate start, every marked entry
// ((rangeStart + i) / length), the truncate end; sorted.
std::vector<float> markerPositions (const std::vector<float>& held, float truncateStart, float truncateEnd,
                                    int rangeStart, int length);
} // namespace KivOnsetAnalysis
