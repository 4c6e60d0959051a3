/*
 * Plans and runs a mixed-radix FFT. The constructor factorises the length, fills a table of n
 * twiddles e^(±2 pi i k / n) and sizes the scratch. perform starts the recursion in transform,
 * which splits the input by each stage's radix into interleaved subsequences, transforms them into
 * consecutive blocks and merges them with that stage's butterfly. Every butterfly reads the shared
 * table at multiples of the stride s, where s x p x m = n, so index u x s is the twiddle e^(±2 pi
 * i u / (p m)).
 */
#include "engine/dsp/KivComplexFft.h"

#include <algorithm>
#include <cmath>

namespace
{
using Complex = KivComplexFft::Complex;

// Plain product: std::complex's operator* checks for infinities on every call, which costs more
// than the multiplication itself in the inner loops.
inline Complex mul (Complex a, Complex b) noexcept
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}
} // namespace

std::vector<KivComplexFft::Factor> KivComplexFft::factorise (int length)
{
    std::vector<Factor> result;
    if (length < 1)
        return result;

    // root is taken from the full length, not from what remains.
    const int root = (int) std::floor (std::sqrt ((double) length));
    int p = 4;
    int remaining = length;

    do
    {
        while (remaining % p != 0)
        {
            switch (p)
            {
                case 4: p = 2; break;
                case 2: p = 3; break;
                default: p += 2; break;
            }

            // Once no trial radix up to root divides, the remainder becomes the last radix. For
            // 1500 (root 38) this gives (4,375), (3,125), (5,25), (5,5), (5,1); for 7 it gives
            // (7,1); for 1 it gives (1,1).
            if (p > root)
                p = remaining;
        }

        remaining /= p;
        result.emplace_back (p, remaining);
    } while (remaining > 1);

    return result;
}

KivComplexFft::KivComplexFft (int length, bool inverseTransform)
    : n (std::max (0, length)), inverse (inverseTransform), factors (factorise (length))
{
    twiddles.resize ((size_t) n);
    // The sign alone turns the table into the inverse one. Only butterfly4 also checks inverse,
    // because its rotation by i is written out rather than read from the table.
    const double sign = inverse ? 1.0 : -1.0;
    for (int k = 0; k < n; ++k)
    {
        const double theta = sign * 2.0 * 3.14159265358979323846 * (double) k / (double) n;
        twiddles[(size_t) k] = { (float) std::cos (theta), (float) std::sin (theta) };
    }

    int largestRadix = 1;
    for (auto& f : factors)
        largestRadix = std::max (largestRadix, f.first);
    scratch.resize ((size_t) largestRadix);
}

void KivComplexFft::perform (const Complex* in, Complex* out) noexcept
{
    // A length of 0 has no factors, so nothing is written.
    if (n > 0)
        transform (out, in, 1, 0);
}

void KivComplexFft::transform (Complex* out, const Complex* in, size_t stride, size_t factorIndex) noexcept
{
    const int p = factors[factorIndex].first;
    const int m = factors[factorIndex].second;

    // At the last stage, each output block of p values is filled straight from the input, whose
    // samples are stride apart.
    if (m == 1)
    {
        for (int j = 0; j < p; ++j)
            out[j] = in[(size_t) j * stride];
    }
    else
    {
        // Subsequence q starts at input q and takes every (p x stride)-th value; its m outputs go
        // to block q.
        for (int q = 0; q < p; ++q)
            transform (out + (size_t) q * (size_t) m, in + (size_t) q * stride, stride * (size_t) p, factorIndex + 1);
    }

    switch (p)
    {
        case 1: break;
        case 2: butterfly2 (out, stride, m); break;
        case 3: butterfly3 (out, stride, m); break;
        case 4: butterfly4 (out, stride, m); break;
        case 5: butterfly5 (out, stride, m); break;
        default: butterflyGeneric (out, stride, m, p); break;
    }
}

void KivComplexFft::butterfly2 (Complex* out, size_t s, int m) const noexcept
{
    for (int u = 0; u < m; ++u)
    {
        // Here u x s stays below n / 2, and below 3n / 4 in butterfly4, so these direct reads
        // never leave the table.
        const auto t = mul (out[u + m], twiddles[(size_t) u * s]);
        out[u + m] = out[u] - t;
        out[u] += t;
    }
}

void KivComplexFft::butterfly3 (Complex* out, size_t s, int m) const noexcept
{
    const float epi3 = twiddles[s * (size_t) m].imag(); // -sin(2 pi / 3) forward

    for (int u = 0; u < m; ++u)
    {
        const auto s1 = mul (out[u + m], twiddles[(size_t) u * s]);
        const auto s2 = mul (out[u + 2 * m], twiddles[2 * (size_t) u * s]);
        const auto s3 = s1 + s2;
        auto s0 = s1 - s2;

        // a - (b + c) / 2 in double before it is stored: keeps the rounding of the mid term small.
        const Complex mid { (float) ((double) out[u].real() - 0.5 * (double) s3.real()),
                            (float) ((double) out[u].imag() - 0.5 * (double) s3.imag()) };
        s0 *= epi3;
        out[u] += s3;
        // mid - i x s0 and mid + i x s0 give the two outputs, with s0 already scaled by the sine
        // term.
        out[u + 2 * m] = { mid.real() + s0.imag(), mid.imag() - s0.real() };
        out[u + m] = { mid.real() - s0.imag(), mid.imag() + s0.real() };
    }
}

void KivComplexFft::butterfly4 (Complex* out, size_t s, int m) const noexcept
{
    for (int u = 0; u < m; ++u)
    {
        const auto s0 = mul (out[u + m], twiddles[(size_t) u * s]);
        const auto s1 = mul (out[u + 2 * m], twiddles[2 * (size_t) u * s]);
        const auto s2 = mul (out[u + 3 * m], twiddles[3 * (size_t) u * s]);

        const auto s5 = out[u] - s1;
        const auto a = out[u] + s1;
        const auto s3 = s0 + s2;
        const auto s4 = s0 - s2;

        out[u] = a + s3;
        out[u + 2 * m] = a - s3;

        // The odd outputs rotate s4 by -i (forward) or +i (inverse).
        if (inverse)
        {
            out[u + m] = { s5.real() - s4.imag(), s5.imag() + s4.real() };
            out[u + 3 * m] = { s5.real() + s4.imag(), s5.imag() - s4.real() };
        }
        else
        {
            out[u + m] = { s5.real() + s4.imag(), s5.imag() - s4.real() };
            out[u + 3 * m] = { s5.real() - s4.imag(), s5.imag() + s4.real() };
        }
    }
}

void KivComplexFft::butterfly5 (Complex* out, size_t s, int m) const noexcept
{
    // ya and yb are the first and second fifth roots of unity in the transform's direction. The
    // outputs pair as conjugate-symmetric sums around s5 and s11.
    const auto ya = twiddles[s * (size_t) m];
    const auto yb = twiddles[2 * s * (size_t) m];

    for (int u = 0; u < m; ++u)
    {
        const auto s0 = out[u];
        const auto s1 = mul (out[u + m], twiddles[(size_t) u * s]);
        const auto s2 = mul (out[u + 2 * m], twiddles[2 * (size_t) u * s]);
        const auto s3 = mul (out[u + 3 * m], twiddles[3 * (size_t) u * s]);
        const auto s4 = mul (out[u + 4 * m], twiddles[4 * (size_t) u * s]);

        const auto s7 = s1 + s4;
        const auto s10 = s1 - s4;
        const auto s8 = s2 + s3;
        const auto s9 = s2 - s3;

        out[u] = s0 + s7 + s8;

        const Complex s5 { s0.real() + s7.real() * ya.real() + s8.real() * yb.real(),
                           s0.imag() + s7.imag() * ya.real() + s8.imag() * yb.real() };
        const Complex s6 { s10.imag() * ya.imag() + s9.imag() * yb.imag(),
                           -s10.real() * ya.imag() - s9.real() * yb.imag() };
        out[u + m] = s5 - s6;
        out[u + 4 * m] = s5 + s6;

        const Complex s11 { s0.real() + s7.real() * yb.real() + s8.real() * ya.real(),
                            s0.imag() + s7.imag() * yb.real() + s8.imag() * ya.real() };
        const Complex s12 { -s10.imag() * yb.imag() + s9.imag() * ya.imag(),
                            s10.real() * yb.imag() - s9.real() * ya.imag() };
        out[u + 2 * m] = s11 + s12;
        out[u + 3 * m] = s11 - s12;
    }
}

void KivComplexFft::butterflyGeneric (Complex* out, size_t s, int m, int p) noexcept
{
    const size_t length = (size_t) n;

    for (int u = 0; u < m; ++u)
    {
        for (int q = 0; q < p; ++q)
            scratch[(size_t) q] = out[u + q * m];

        // k runs over the p output positions u, u + m, ... Each is a direct DFT sum of the p
        // scratch values, with the twiddle index stepping by s x k and wrapping modulo n.
        for (int k = u, kk = 0; kk < p; ++kk, k += m)
        {
            // s * k < n, so one subtraction keeps the index inside the table.
            size_t twiddleIndex = 0;
            auto sum = scratch[0];
            for (int q = 1; q < p; ++q)
            {
                twiddleIndex += s * (size_t) k;
                if (twiddleIndex >= length)
                    twiddleIndex -= length;
                sum += mul (scratch[(size_t) q], twiddles[twiddleIndex]);
            }
            out[k] = sum;
        }
    }
}
