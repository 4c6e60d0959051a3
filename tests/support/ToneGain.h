#pragma once

#include <cmath>

// Measures what a linear process does to one frequency: a unit sine runs through it until its
// transient has died away, then the output is correlated with a sine and a cosine of that frequency
// over a whole number of periods.
namespace ToneGain
{
constexpr double pi = 3.14159265358979323846;

// process: float (float) for one sample. Returns the output amplitude (the input's is 1).
template <typename Process>
double measure (Process&& process, double frequency, double sampleRate,
                double settleSeconds = 0.3, double measureSeconds = 0.5)
{
    const auto settleSamples = (long) (settleSeconds * sampleRate);
    const double periods = std::floor (measureSeconds * frequency) + 1.0;
    const auto measureSamples = (long) std::llround (periods * sampleRate / frequency);
    const double phaseStep = 2.0 * pi * frequency / sampleRate;

    double sumSine = 0.0, sumCosine = 0.0;

    for (long i = 0; i < settleSamples + measureSamples; ++i)
    {
        const double phase = phaseStep * (double) i;
        const double y = process ((float) std::sin (phase));

        if (i >= settleSamples)
        {
            sumSine += y * std::sin (phase);
            sumCosine += y * std::cos (phase);
        }
    }

    return 2.0 * std::sqrt (sumSine * sumSine + sumCosine * sumCosine) / (double) measureSamples;
}

template <typename Process>
double measureDb (Process&& process, double frequency, double sampleRate)
{
    return 20.0 * std::log10 (measure (process, frequency, sampleRate));
}
} // namespace ToneGain
