/*
 * Turns a sample range into a normalised per-sample detection curve, marks onsets in that curve in
 * place, and converts the marks into slice positions. computeHeldCurve feeds high-passed,
 * hop-sized blocks to one KivOnsetDetector and holds each hop's value over its samples;
 * markerPositions then reads back the entries that markOnsets set to markerValue.
 */
#include "engine/dsp/KivOnsetAnalysis.h"

#include "engine/dsp/KivOnsetDetector.h"
#include "engine/dsp/OnsetHighpassFilter.h"

#include <algorithm>
#include <cmath>

namespace KivOnsetAnalysis
{
int frameSizeFor (float size) noexcept
{
    // For example, size 0.5 gives 0.5 * 2000 + 1500 = 2500 samples, and the cast truncates.
    return (int) (std::clamp (size, 0.0f, 1.0f) * 2000.0f + 1500.0f);
}

int hopFor (int frameSize) noexcept
{
    return std::max (1, frameSize / 16);
}

std::optional<std::vector<float>> computeHeldCurve (const Source& source, float size)
{
    const int frameSize = frameSizeFor (size);
    const int hop = hopFor (frameSize);

    OnsetHighpassFilter highpass;
    // The cutoff is a fraction of the sample rate, here 10 Hz; a rate of 0 or below counts as 1.
    highpass.setCutoff (10.0f / (float) std::max (1, source.sampleRate));

    KivOnsetDetector detector (frameSize);
    std::vector<float> block ((size_t) hop);
    std::vector<float> curve;

    // rangeEnd is read again on every pass, so a truncation during the run shortens it; a last
    // block that would reach the range end is left out.
    for (int pos = source.rangeStart; pos < source.rangeEnd() - hop; pos += hop)
    {
        if (! source.readMono (pos, hop, block.data()))
            return std::nullopt;

        for (auto& x : block)
            x = highpass.process (x);

        curve.push_back (std::abs ((float) detector.processHop (block.data(), hop)));

        if (source.cancelled && source.cancelled())
            return std::nullopt;
    }

    // Entry i then lines up with sample rangeStart + i.
    std::vector<float> held (curve.size() * (size_t) hop);
    for (size_t i = 0; i < curve.size(); ++i)
        std::fill_n (held.begin() + (std::ptrdiff_t) (i * (size_t) hop), hop, curve[i]);

    float largest = 0.0f;
    for (auto v : held)
        largest = std::max (largest, v);

    if (largest > 0.0f)
    {
        const float scale = 1.0f / largest;
        for (auto& v : held)
            v *= scale;
    }

    return held;
}

void markOnsets (std::vector<float>& held, float threshold, int hop)
{
    const float level = 1.0f - threshold;
    constexpr float riseLimit = 0.008f;
    hop = std::max (1, hop);
    bool inOnset = false;

    for (size_t i = 0; i < held.size(); ++i)
    {
        // Falling to or below the level ends the onset, so the next rise can be marked.
        if (held[i] <= level)
        {
            inOnset = false;
            continue;
        }

        if (inOnset)
            continue;

        auto j = (std::ptrdiff_t) i;
        // Negative values count as 0 here; the walk stops at the first block that rose by
        // riseLimit or less.
        while (j - hop >= 0 && std::max (held[(size_t) j], 0.0f) - std::max (held[(size_t) (j - hop)], 0.0f) > riseLimit)
            j -= hop;

        inOnset = true;

        if (j > 0)
        {
            if ((size_t) j + 1 == held.size())
                held.push_back (markerValue);
            else
                held[(size_t) j + 1] = markerValue;
        }
    }
}

std::vector<float> markerPositions (const std::vector<float>& held, float truncateStart, float truncateEnd,
                                    int rangeStart, int length)
{
    std::vector<float> positions { truncateStart };
    // A length of 0 or below yields no markers, which avoids the division.
    if (length > 0)
        for (size_t i = 0; i < held.size(); ++i)
            if (held[i] > 10.0f)
                positions.push_back ((float) (rangeStart + (int) i) / (float) length);

    positions.push_back (truncateEnd);
    std::sort (positions.begin(), positions.end());
    return positions;
}
} // namespace KivOnsetAnalysis
