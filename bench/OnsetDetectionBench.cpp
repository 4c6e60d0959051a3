// Prints what the slicer's onset detection costs over a 30 s stereo loop at 44.1 kHz, for the
// default SIZE, its ends, and the SIZE settings whose frame length has the largest prime factor
// (those frames go through the general O(p^2) butterfly). A run can be cancelled at every hop,
// so the time per hop is also how long a knob change waits for a running job to give way.
// Slow frames are measured over a bounded number of hops and the whole loop is projected.
#include "engine/dsp/KivComplexFft.h"
#include "engine/dsp/KivOnsetAnalysis.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
int largestFactor (int n)
{
    int largest = 1;
    for (auto& f : KivComplexFft::factorise (n))
        largest = std::max (largest, f.first);
    return largest;
}

void measure (const char* label, float size, const std::vector<float>& mono, int hopLimit)
{
    const int frame = KivOnsetAnalysis::frameSizeFor (size);
    const int hop = KivOnsetAnalysis::hopFor (frame);
    const int totalHops = ((int) mono.size() - hop) / hop;
    const int measuredHops = std::min (totalHops, hopLimit);

    KivOnsetAnalysis::Source source;
    source.rangeEnd = [&] { return std::min ((int) mono.size(), (measuredHops + 1) * hop + 1); };
    source.readMono = [&] (int position, int count, float* out)
    {
        for (int j = 0; j < count; ++j)
            out[j] = mono[(size_t) (position + j)];
        return true;
    };

    const auto begin = std::chrono::steady_clock::now();
    const auto held = KivOnsetAnalysis::computeHeldCurve (source, size);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
    const double perHop = seconds / std::max (1, measuredHops);

    std::printf ("%-26s SIZE %.4f  frame %4d (largest factor %4d)  hop %3d  %6.3f ms/hop  30 s loop %7.1f s%s\n",
                 label, (double) size, frame, largestFactor (frame), hop, perHop * 1000.0, perHop * totalHops,
                 measuredHops < totalHops ? " (projected)" : "");
    (void) held;
}
} // namespace

int main()
{
    const int rate = 44100;
    std::vector<float> mono ((size_t) (30 * rate));
    for (size_t i = 0; i < mono.size(); ++i) // clicks every quarter at 120 bpm over a quiet tone
    {
        const auto inBeat = (int) (i % (size_t) (rate / 2));
        mono[i] = 0.05f * std::sin ((float) i * 0.03f) + (inBeat < 2000 ? 0.8f * std::exp (-inBeat / 300.0f) * std::sin ((float) inBeat * 0.3f) : 0.0f);
    }

    measure ("default", 0.5f, mono, 1 << 30);
    measure ("smallest frame", 0.0f, mono, 1 << 30);
    measure ("largest frame", 1.0f, mono, 1 << 30);

    // The reachable frame lengths with the largest prime factors.
    std::vector<std::pair<int, float>> worst;
    for (int step = 0; step <= 2000; ++step)
    {
        const float size = (float) step / 2000.0f;
        const int frame = KivOnsetAnalysis::frameSizeFor (size);
        if (worst.empty() || largestFactor (frame) > largestFactor (worst.back().first))
            worst.push_back ({ frame, size });
    }

    for (size_t i = worst.size() >= 2 ? worst.size() - 2 : 0; i < worst.size(); ++i)
        measure ("large prime factor", worst[i].second, mono, 300);
}
