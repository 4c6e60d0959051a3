// Prints what one voice layer's EQ costs per stereo sample: five bands, from none in use to all in
// use with the steepest slopes, at 48 kHz. Then what the note start costs that first uses a band in
// a layer (the band's filter is made then): in memory no thread has touched, where the audio thread
// takes the page fault, and in memory made resident beforehand, as the engine does off the audio
// thread.
#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/KivParametricEq.h"
#include "engine/dsp/StateVariableFilter.h"
#include "engine/voice/KivLayerEqMemory.h"
#include "model/KivMapping.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <sys/resource.h>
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

// The median microseconds of a layer's note-start EQ work (make the filters of the bands in use, reload
// them) when `bandsInUse` bands are used for the first time in a voice group: the first voice's,
// whose filters are the first to write their pages, in 64 fresh voice groups' memories.
struct FirstUse
{
    double microseconds;      // median
    double faultsPerNote;     // page faults the thread took in the timed spans, per note start
};

long threadPageFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

FirstUse firstUse (int bandsInUse, bool prefaulted)
{
    KivMapping mapping;

    for (int i = 0; i < bandsInUse; ++i)
    {
        auto& band = mapping.eqBands.getReference (i);
        band.setGain (6.0f);
        band.setSlope (5);
        band.setEnabled (true);
        band.setOn (true);
    }

    struct Layer
    {
        juce::Array<EqSetting> bands;
        std::unique_ptr<ParametricEq> eq;
    };

    std::vector<double> times;
    long faults = 0;

    for (int round = 0; round < 64; ++round)
    {
        constexpr int voices = 1;
        constexpr int layer = 3;
        KivLayerEqMemory memory (voices);
        std::vector<std::unique_ptr<Layer>> layers;

        if (prefaulted)
            memory.populateBandsInUse (mapping, layer);

        for (int v = 0; v < voices; ++v)
        {
            auto& made = *layers.emplace_back (std::make_unique<Layer>());
            made.bands.insertMultiple (0, EqSetting(), 5);
            made.eq = std::make_unique<ParametricEq> (made.bands, memory.storageFor (v, layer));
            made.eq->setSampleRate (48000.0f);
            mapping.readEqBands (made.bands.begin(), made.bands.size(), EqSetting());

            const auto faultsBefore = threadPageFaults();
            const auto start = std::chrono::steady_clock::now();
            made.eq->buildBandsInUse();
            made.eq->reset();
            times.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
            faults += threadPageFaults() - faultsBefore;
        }
    }

    std::sort (times.begin(), times.end());
    return { times[times.size() / 2], (double) faults / (double) times.size() };
}

int main()
{
    std::printf ("bands in use  slope  ns per stereo sample\n");

    for (int bandsInUse : { 0, 1, 5 })
        for (int slope : { 0, 5 })
            std::printf ("%12d  %5d  %20.1f\n", bandsInUse, slope, nanosecondsPerSample (bandsInUse, slope));

    std::printf ("\nnote start that first uses bands in a layer (median of 64; page faults per note start)\n"
                 "bands  untouched memory (us, faults)  resident memory (us, faults)\n");

    for (int bandsInUse : { 1, 5 })
    {
        const auto untouched = firstUse (bandsInUse, false);
        const auto resident = firstUse (bandsInUse, true);
        std::printf ("%5d  %16.2f  %12.2f  %15.2f  %12.2f\n", bandsInUse, untouched.microseconds, untouched.faultsPerNote,
                     resident.microseconds, resident.faultsPerNote);
    }

    return 0;
}
