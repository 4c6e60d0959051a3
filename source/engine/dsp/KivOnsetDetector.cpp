#include "engine/dsp/KivOnsetDetector.h"

#include <algorithm>
#include <cmath>

KivOnsetDetector::KivOnsetDetector (int frameSize)
    : frame ((size_t) std::max (1, frameSize), 0.0),
      window ((size_t) std::max (1, frameSize), 0.0),
      spectrum ((size_t) std::max (1, frameSize)),
      n (std::max (1, frameSize)),
      fft (n),
      fftInput ((size_t) n),
      fftOutput ((size_t) n),
      magnitude ((size_t) n, 0.0),
      previousMagnitude ((size_t) n, 0.0),
      phase ((size_t) n, 0.0),
      previousPhase ((size_t) n, 0.0),
      previousPhase2 ((size_t) n, 0.0)
{
    // Hann window over the whole frame; a 1-sample frame keeps weight 1 rather than 0/0.
    constexpr double pi = 3.14159265358979;
    for (int i = 0; i < n; ++i)
        window[(size_t) i] = n > 1 ? 0.5 - 0.5 * std::cos (2.0 * pi * i / (n - 1)) : 1.0;
}

void KivOnsetDetector::performFFT() noexcept
{
    const int h = n / 2;
    for (int i = 0; i < h; ++i)
    {
        fftInput[(size_t) i] = { (float) (frame[(size_t) (i + h)] * window[(size_t) (i + h)]), 0.0f };
        fftInput[(size_t) (i + h)] = { (float) (frame[(size_t) i] * window[(size_t) i]), 0.0f };
    }

    // An odd frame fills entries 0..n-2 only; the last entry is cleared on every hop so that
    // nothing from an earlier use of the buffer can leak into the spectrum.
    if ((n & 1) != 0)
        fftInput[(size_t) (n - 1)] = { 0.0f, 0.0f };

    fft.perform (fftInput.data(), fftOutput.data());

    for (int i = 0; i < n; ++i)
        spectrum[(size_t) i] = { (double) fftOutput[(size_t) i].real(), (double) fftOutput[(size_t) i].imag() };
}

double KivOnsetDetector::processHop (const float* hopValues, int hopSize) noexcept
{
    hopSize = std::clamp (hopSize, 0, n);
    std::move (frame.begin() + hopSize, frame.end(), frame.begin());
    for (int j = 0; j < hopSize; ++j)
        frame[(size_t) (n - hopSize + j)] = (double) hopValues[j];

    performFFT();

    double sum = 0.0;
    for (size_t k = 0; k < (size_t) n; ++k)
    {
        const double re = spectrum[k].real();
        const double im = spectrum[k].imag();
        phase[k] = std::atan2 (im, re);
        magnitude[k] = std::sqrt (re * re + im * im);

        if (magnitude[k] - previousMagnitude[k] > 0.0)
        {
            const double predicted = phase[k] - 2.0 * previousPhase[k] + previousPhase2[k];
            const double squared = magnitude[k] * magnitude[k] + previousMagnitude[k] * previousMagnitude[k]
                                   - 2.0 * magnitude[k] * previousMagnitude[k] * std::cos (predicted);
            sum += std::sqrt (std::max (0.0, squared)); // rounding can make a zero distance slightly negative
        }

        previousPhase2[k] = previousPhase[k];
        previousPhase[k] = phase[k];
        previousMagnitude[k] = magnitude[k];
    }

    return sum;
}
