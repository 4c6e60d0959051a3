/*
 * Tests for the mixed-radix complex FFT and for how the onset detector feeds it. Random inputs are
 * transformed and compared through relativeError with directDft, a double-precision O(n^2)
 * reference. factorise is checked for the order in which it splits a length into stages. The
 * detector tests fill its frame directly, call performFFT, and compare the spectrum with the DFT
 * of the half-swapped windowed frame.
 */
#include "engine/dsp/KivComplexFft.h"
#include "engine/dsp/KivOnsetDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
using Factors = std::vector<KivComplexFft::Factor>;

std::vector<std::complex<double>> directDft (const std::vector<KivComplexFft::Complex>& x)
{
    const auto n = x.size();
    std::vector<std::complex<double>> result (n);
    for (size_t k = 0; k < n; ++k)
    {
        std::complex<double> sum;
        for (size_t j = 0; j < n; ++j)
        {
            // Taking (j * k) % n keeps the angle within one turn, so cos and sin stay accurate. At
            // n = 2048 the raw product j * k passes four million.
            const double theta = -2.0 * M_PI * (double) ((j * k) % n) / (double) n;
            sum += std::complex<double> (x[j]) * std::complex<double> (std::cos (theta), std::sin (theta));
        }
        result[k] = sum;
    }
    return result;
}

// Largest bin error relative to the spectrum's largest magnitude: single precision over a few
// thousand terms stays far below 1e-4; a wrong butterfly or twiddle is of order 1.
double relativeError (const std::vector<KivComplexFft::Complex>& got, const std::vector<std::complex<double>>& expected)
{
    double peak = 0.0, error = 0.0;
    for (size_t k = 0; k < got.size(); ++k)
    {
        peak = std::max (peak, std::abs (expected[k]));
        error = std::max (error, std::abs (std::complex<double> (got[k]) - expected[k]));
    }
    // An all-zero expected spectrum has no peak to scale by, so the absolute error is returned
    // instead.
    return peak > 0.0 ? error / peak : error;
}
} // namespace

TEST (KivComplexFft, MatchesADirectDftForMixedAndOddLengths)
{
    // 2, 3, 4 and 5 butterflies, general prime stages (1501 = 19 x 79, 2001 = 3 x 23 x 29), a
    // prime length on its own, and the degenerate small sizes.
    for (int n : { 1, 2, 3, 4, 5, 6, 7, 12, 45, 1500, 1501, 2001, 2048, 3500, 1511 })
    {
        // Seeding with n makes each length's input repeatable from run to run.
        std::mt19937 random { (unsigned) n };
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::vector<KivComplexFft::Complex> in ((size_t) n), out ((size_t) n);
        for (auto& x : in)
            x = { value (random), value (random) };

        KivComplexFft fft (n);
        fft.perform (in.data(), out.data());
        // The bound is taken over the whole spectrum at once, so a single bad bin fails that
        // length.
        EXPECT_LT (relativeError (out, directDft (in)), 2.0e-5) << "n = " << n;
    }
}

TEST (KivComplexFft, FactorsTakeRadixFourFirstThenTwoThreeFiveAndTheRemainingPrime)
{
    struct Case { int n; Factors factors; };
    // Each pair is a radix and the length left after that stage, so the second fields run down to
    // 1. 3000 = 4 x 750, and 750 is not divisible by 4, so a single 2 comes next, then the 3 and
    // the 5s.
    const Case cases[] = {
        { 1500, { { 4, 375 }, { 3, 125 }, { 5, 25 }, { 5, 5 }, { 5, 1 } } },
        { 3500, { { 4, 875 }, { 5, 175 }, { 5, 35 }, { 5, 7 }, { 7, 1 } } },
        { 3000, { { 4, 750 }, { 2, 375 }, { 3, 125 }, { 5, 25 }, { 5, 5 }, { 5, 1 } } },
        { 2048, { { 4, 512 }, { 4, 128 }, { 4, 32 }, { 4, 8 }, { 4, 2 }, { 2, 1 } } },
        { 1501, { { 19, 79 }, { 79, 1 } } },
        { 2001, { { 3, 667 }, { 23, 29 }, { 29, 1 } } },
        { 1511, { { 1511, 1 } } },
        { 1, { { 1, 1 } } },
    };

    for (auto& c : cases)
        EXPECT_EQ (KivComplexFft::factorise (c.n), c.factors) << "n = " << c.n;

    // Zero yields an empty list, while 1 yields a single radix-1 stage.
    EXPECT_TRUE (KivComplexFft::factorise (0).empty());
}

TEST (KivComplexFft, AConstantGivesOnlyTheDcBin)
{
    for (int n : { 1500, 1501, 2500 })
    {
        KivComplexFft fft (n);
        // A constant 0.25 sums to 0.25 n in bin 0; every other bin sums a full turn of twiddles
        // and must vanish.
        std::vector<KivComplexFft::Complex> in ((size_t) n, { 0.25f, 0.0f }), out ((size_t) n);
        fft.perform (in.data(), out.data());
        // The DC tolerance scales with n because rounding error grows with the number of summed
        // terms.
        EXPECT_NEAR (out[0].real(), 0.25 * n, 1.0e-3 * n);
        for (int k = 1; k < n; ++k)
            ASSERT_LT (std::abs (out[(size_t) k]), 1.0e-3) << "n = " << n << " bin " << k;
    }
}

TEST (KivOnsetDetector, TheWindowedFrameCentreMovesToIndexZero)
{
    // A single non-zero windowed value at index h comes to input index 0: every bin holds it.
    for (int n : { 1500, 1501 })
    {
        KivOnsetDetector detector (n);
        // h = n / 2 rounds down, so for n = 1501 h is 750 and the swapped halves cover only 1500
        // entries.
        const int h = n / 2;
        detector.frame[(size_t) h] = 2.0;
        const double a = 2.0 * detector.window[(size_t) h];
        // performFFT multiplies frame by window and swaps the halves, so index h lands at input 0.
        // A lone value at input 0 has a flat, real spectrum equal to that value.
        detector.performFFT();
        for (int k = 0; k < n; ++k)
        {
            ASSERT_NEAR (detector.spectrum[(size_t) k].real(), a, 1.0e-5) << "n = " << n << " bin " << k;
            ASSERT_NEAR (detector.spectrum[(size_t) k].imag(), 0.0, 1.0e-5) << "n = " << n << " bin " << k;
        }
    }
}

TEST (KivOnsetDetector, AnOddFrameIgnoresItsLastSampleOnEveryHop)
{
    // The spectrum equals the DFT of the swapped windowed frame with the last input entry 0, hop
    // after hop, whatever the frame's last sample holds.
    const int n = 1501, h = n / 2;
    KivOnsetDetector detector (n);
    std::mt19937 random (7);
    std::uniform_real_distribution<double> value (-1.0, 1.0);

    for (int hop = 0; hop < 3; ++hop)
    {
        for (auto& x : detector.frame)
            x = value (random);
        // The last sample gets a large value that changes each hop; if it reached the transform,
        // the error would be of order one.
        detector.frame[(size_t) (n - 1)] = 100.0 * (hop + 1);

        std::vector<KivComplexFft::Complex> expectedInput ((size_t) n);
        // This swaps the two halves of length h; entry n - 1 is never written and stays zero,
        // which is the expected input for odd n.
        for (int i = 0; i < h; ++i)
        {
            expectedInput[(size_t) i] = { (float) (detector.frame[(size_t) (i + h)] * detector.window[(size_t) (i + h)]), 0.0f };
            expectedInput[(size_t) (i + h)] = { (float) (detector.frame[(size_t) i] * detector.window[(size_t) i]), 0.0f };
        }

        detector.performFFT();
        std::vector<KivComplexFft::Complex> got ((size_t) n);
        // The spectrum is narrowed to float so relativeError can take it in the FFT's Complex
        // type.
        for (int k = 0; k < n; ++k)
            got[(size_t) k] = { (float) detector.spectrum[(size_t) k].real(), (float) detector.spectrum[(size_t) k].imag() };

        EXPECT_LT (relativeError (got, directDft (expectedInput)), 2.0e-5) << "hop " << hop;
    }
}
