// Prints what one voice layer's EQ costs per stereo sample: five bands, from none in use to all in
// use with the steepest slopes, at 48 kHz.
#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/KivParametricEq.h"
#include "engine/dsp/StateVariableFilter.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
using ParametricEq = KivParametricEq<EqFilterSimple<StateVariableFilter>>;

double nanosecondsPerSample (int bandsInUse, int slope)
{
    juce::Array<EqSetting> bands;
    bands.insertMultiple (0, EqSetting(), 5);

    for (int i = 0; i < bandsInUse; ++i)
    {
        auto& band = bands.getReference (i);
        band.setType (i % 2 == 0 ? EqSetting::bell : EqSetting::lowPass);
        band.setFrequency (200.0f * (float) (i + 1));
        band.setGain (6.0f);
        band.setQ (1.5f);
        band.setSlope (slope);
        band.setEnabled (true);
        band.setOn (true);
    }

    ParametricEq eq (bands);
    eq.setSampleRate (48000.0f);

    std::mt19937 generator (1);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> input (48000 * 10);

    for (auto& x : input)
        x = distribution (generator);

    float sink = 0.0f;
    const auto start = std::chrono::steady_clock::now();

    for (float x : input)
    {
        float left = x, right = -x;
        eq.processSample (left, right);
        sink += left + right;
    }

    const auto elapsed = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count();
    std::printf ("%s", sink == 12345.0f ? " " : ""); // keeps the loop from being optimised away
    return elapsed / (double) input.size();
}
} // namespace

int main()
{
    std::printf ("bands in use  slope  ns per stereo sample\n");

    for (int bandsInUse : { 0, 1, 5 })
        for (int slope : { 0, 5 })
            std::printf ("%12d  %5d  %20.1f\n", bandsInUse, slope, nanosecondsPerSample (bandsInUse, slope));

    return 0;
}
