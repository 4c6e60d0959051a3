/*
 * Sets up a trapezoidal state-variable filter whose response is m0 plus m1 times band-pass plus m2
 * times low-pass. setFilter chooses g, k and the three weights for each mode, and setCoefficients
 * derives a1..a3 from g and k. setSampleRate reruns setFilter with the stored cutoff, Q and mode,
 * and getResponse evaluates the same mix from g, k and the weights.
 */
#include "engine/dsp/StateVariableFilter.h"

#include "engine/dsp/KivFastMath.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// A Q of 0 (or NaN) would make the damping infinite and the coefficients NaN.
constexpr float smallestQ = 1.0e-3f;
} // namespace

StateVariableFilter::StateVariableFilter()
{
    // Runs setFilter with the member defaults, so the coefficients agree with cutoff, q and mode
    // from the start.
    setFilter (cutoff, q, mode);
}

float StateVariableFilter::computeK (float quality, bool useGain) const noexcept
{
    // With useGain, k is also divided by gainA; only the bell mode asks for that.
    return useGain ? 1.0f / (quality * gainA) : 1.0f / quality;
}

void StateVariableFilter::setCoefficients (float newG, float newK) noexcept
{
    g = newG;
    k = newK;
    // a1 = 1 / (1 + g (g + k)); with g = 0 it is 1, and a2 and a3 are 0.
    a1 = 1.0 / (1.0 + (double) newG * ((double) newG + (double) newK));
    a2 = (double) newG * a1;
    a3 = (double) newG * a2;
}

void StateVariableFilter::updateCoefficients() noexcept
{
    setCoefficients (g, k);
}

void StateVariableFilter::setFilter (float newCutoff, float newQ, int newMode) noexcept
{
    // An out-of-range mode returns before anything is stored, so cutoff, Q and the coefficients
    // keep their previous values.
    if (newMode < bell || newMode > tilt)
        return;

    cutoff = newCutoff;
    q = newQ;
    mode = newMode;

    const float nyquist = sampleRate * 0.5f;
    // The cutoff is clamped into 0..Nyquist before the prewarped tangent: 30000 Hz at a rate of
    // 48000 Hz is taken as 24000 Hz, and a negative or NaN cutoff becomes 0.
    const float clampedCutoff = newCutoff > 0.0f ? (newCutoff < nyquist ? newCutoff : nyquist) : 0.0f;
    auto tunedG = (float) KivFastMath::tanPade (pi * (double) clampedCutoff / (double) sampleRate);
    // A Q below smallestQ, or NaN, is raised to smallestQ: 0 becomes 0.001, giving k = 1000.
    const float safeQ = newQ > smallestQ ? newQ : smallestQ;
    float tunedK = computeK (safeQ, false);

    const double a = gainA;
    double newM0 = 1.0, newM1 = 0.0, newM2 = 0.0;

    switch (newMode)
    {
        case bell:
            tunedK = computeK (safeQ, true);
            newM1 = tunedK * (a * a - 1.0);
            break;

        case lowShelf:
            // The shelves divide or multiply g by the square root of gainA, which moves the tuned
            // corner.
            tunedG = tunedG / sqrtGainA;
            newM1 = tunedK * (a - 1.0);
            newM2 = a * a - 1.0;
            break;

        case lowPass:
            newM0 = 0.0;
            newM2 = 1.0;
            break;

        case highShelf:
            tunedG = tunedG * sqrtGainA;
            newM0 = a * a;
            newM1 = tunedK * (1.0 - a) * a;
            newM2 = 1.0 - a * a;
            break;

        case highPass:
            newM1 = -tunedK;
            newM2 = -1.0;
            break;

        case notch:
            newM1 = -tunedK;
            break;

        case bandPass:
            newM0 = 0.0;
            newM1 = tunedK;
            break;

        case peak:
            newM1 = -tunedK;
            newM2 = -2.0;
            break;

        case allPass:
            newM1 = -2.0 * tunedK;
            break;

        case tilt:
        {
            // 0.1660964 is log2 (10) / 20, so b = 10^(gainDb / 20), the linear gain; g is scaled
            // by its square root.
            const double b = KivFastMath::pow2 (0.1660964f * gainDb);
            tunedG = tunedG * std::sqrt ((float) b);
            newM0 = b;
            newM1 = tunedK * (1.0 - b);
            newM2 = (1.0 - b * b) / b;
            break;
        }

        default:
            break;
    }

    m0 = newM0;
    m1 = newM1;
    m2 = newM2;
    setCoefficients (tunedG, tunedK);
}

void StateVariableFilter::setSampleRate (float newSampleRate) noexcept
{
    if (! (newSampleRate > 0.0f))
        return;

    sampleRate = newSampleRate;
    setFilter (cutoff, q, mode);
}

void StateVariableFilter::reset() noexcept
{
    ic1eq[0] = ic1eq[1] = 0.0;
    ic2eq[0] = ic2eq[1] = 0.0;
}

std::complex<double> StateVariableFilter::getResponse (double frequency) const noexcept
{
    // With g = 0 the integrators never move and the filter passes m0 x (the formulas below would
    // divide 0 by 0 at DC).
    if (g == 0.0f)
        return { m0, 0.0 };

    // The trapezoidal integrator maps s / wc to (z - 1) / (g (z + 1)); scaling numerator and
    // denominator by g^2 (z + 1)^2 keeps the expressions finite at every frequency.
    const auto z = std::polar (1.0, 2.0 * pi * frequency / (double) sampleRate);
    const auto zMinus = z - 1.0;
    const auto zPlus = z + 1.0;
    const double gd = g;
    const double kd = k;
    // At DC (z = 1), zMinus is 0, so the denominator is 4 g^2, band-pass is 0 and low-pass is 1,
    // and the result is m0 + m2; for high-pass that is 1 - 1 = 0.
    const auto denominator = zMinus * zMinus + kd * gd * zMinus * zPlus + gd * gd * zPlus * zPlus;
    const auto bandPassResponse = gd * zMinus * zPlus / denominator;
    const auto lowPassResponse = gd * gd * zPlus * zPlus / denominator;
    return m0 + m1 * bandPassResponse + m2 * lowPassResponse;
}
