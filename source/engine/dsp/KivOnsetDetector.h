#pragma once

#include "engine/dsp/KivComplexFft.h"

#include <complex>
#include <vector>

// The working state of one onset-detection run: the sliding frame, its Hann window, the FFT plan
// and the spectral history of the complex-domain detection function.
//
// Owned by one detection job on a worker thread; every array is made once at construction (the
// plan is reused for every hop), so a hop allocates nothing.
class KivOnsetDetector
{
public:
    explicit KivOnsetDetector (int frameSize);

    int getFrameSize() const noexcept { return n; }

    // The frame the job fills before each hop (n samples) and the window it was built with.
    std::vector<double> frame;
    std::vector<double> window;

    // The spectrum of the last performFFT, n bins widened to double.
    std::vector<std::complex<double>> spectrum;

    // Windows the frame, swaps its halves so the frame's centre lands on index 0, transforms it
    // forward and copies the result into `spectrum`.
    void performFFT() noexcept;

    // Moves the frame on by `hopValues.size()` samples, appends them, transforms, and returns the
    // complex spectral difference of the new frame against the prediction from the two frames
    // before it (bins whose magnitude grew only).
    double processHop (const float* hopValues, int hopSize) noexcept;

private:
    int n;
    KivComplexFft fft;
    std::vector<KivComplexFft::Complex> fftInput, fftOutput;
    std::vector<double> magnitude, previousMagnitude, phase, previousPhase, previousPhase2;
};
