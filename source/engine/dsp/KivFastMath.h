#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// The fast approximations that the engine's sound is made with. They are not stand-ins for the
// exact functions: pitch ratios, cutoff texts, shelf gains and filter tunings are defined by what
// these return, so every caller that the sound depends on uses them rather than std::exp2 & co.
// All are branch-light, allocation-free and safe on the audio thread.
namespace KivFastMath
{
// 2^x from a rational fit of the fractional part written straight into a float's bits.
// Arguments below -126 give 2^-126; from 128 up the result is near the largest float or +inf,
// never a NaN bit pattern.
// A NaN argument gives 2^-126, so a broken value cannot reach the integer conversion.
// T is float or a vector of four floats (lane by lane the same operations as for one float).
template <typename T>
inline T pow2Of (T x) noexcept
{
    T clipped = x > -126.0f ? x : -126.0f;
    clipped = clipped < 128.0f ? clipped : 128.0f;

    T whole;
    if constexpr (std::is_same_v<T, float>)
        whole = (float) (int) clipped;
    else
        whole = __builtin_convertvector (__builtin_convertvector (clipped, std::int32_t __attribute__ ((vector_size (16)))), T);

    const T fraction = clipped - whole + (x < 0.0f ? 1.0f : 0.0f);

    T s = fraction * -1.4901291f + (clipped + 121.274055f);
    s = s + 27.728024f / (4.8425255f - fraction);

    if constexpr (std::is_same_v<T, float>)
    {
        auto bits = (std::uint32_t) (std::int32_t) (s * 8388608.0f);
        bits = bits < 0x7f800000u ? bits : 0x7f800000u;

        float result;
        std::memcpy (&result, &bits, sizeof (result));
        return result;
    }
    else
    {
        using LaneBits = std::uint32_t __attribute__ ((vector_size (16)));
        auto bits = (LaneBits) __builtin_convertvector (s * 8388608.0f, std::int32_t __attribute__ ((vector_size (16))));
        bits = bits < 0x7f800000u ? bits : 0x7f800000u;
        return (T) bits;
    }
}

inline float pow2 (float x) noexcept
{
    return pow2Of (x);
}

// log2(y) from the float's exponent bits and a rational fit of its mantissa (y > 0).
inline float log2 (float y) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &y, sizeof (bits));

    const std::uint32_t mantissaBits = (bits & 0x007fffffu) | 0x3f000000u;
    float mantissa;
    std::memcpy (&mantissa, &mantissaBits, sizeof (mantissa));

    const float exponentPart = (float) bits * 1.1920928955078125e-7f;
    return exponentPart - 124.22552f - 1.4980303f * mantissa - 1.72588f / (0.35208872f + mantissa);
}

// std::nearbyint in the default rounding mode (half to even), exactly, without the library call:
// from 2^23 up every float is whole, and below it adding 2^23 leaves no fraction bits, so the
// addition rounds and the subtraction is exact. The sign is put back so that small negative
// values give -0, as nearbyint does; infinities and NaNs come back as they are.
inline float roundHalfToEven (float x) noexcept
{
    constexpr float wholeFrom = 8388608.0f;
    const float magnitude = __builtin_fabsf (x);

    if (! (magnitude < wholeFrom))
        return x;

    return __builtin_copysignf ((magnitude + wholeFrom) - wholeFrom, x);
}

// tan(x) for 0 <= x <= pi/2 by its Pade approximant. Evaluated in double: its pole sits 2.7e-9
// above pi/2, and in float the denominator cancels to zero or below it at a cutoff of half the
// sample rate, which would turn a filter's g infinite or negative.
inline double tanPade (double x) noexcept
{
    const double x2 = x * x;
    const double x4 = x2 * x2;
    const double x6 = x4 * x2;
    return x * (x6 - 378.0 * x4 + 17325.0 * x2 - 135135.0)
           / (28.0 * x6 - 3150.0 * x4 + 62370.0 * x2 - 135135.0);
}

// tanh(s) / s by the Pade approximant of tanh; 1 at s = 0. It is close to tanh(s) / s for |s| up to
// about 4; beyond that it tends to 1/28 rather than to 1/|s|, so x * tanhOverX (x) is not bounded.
// T is float or a vector of floats (lane by lane the same operations as for one float).
template <typename T>
inline T tanhOverXOf (T s) noexcept
{
    const T s2 = s * s;
    const T s4 = s2 * s2;
    const T s6 = s4 * s2;
    return (135135.0f + 17325.0f * s2 + 378.0f * s4 + s6)
           / (135135.0f + 62370.0f * s2 + 3150.0f * s4 + 28.0f * s6);
}

inline float tanhOverX (float s) noexcept
{
    return tanhOverXOf (s);
}

// tanh(x) by the same Pade approximant.
inline float tanh (float x) noexcept
{
    return x * tanhOverX (x);
}

// tan(x) for 0 <= x <= about 1.45 (0.92 x pi/2, the highest tuning the voice filters ask for) as the
// quotient of sine and cosine polynomials; relative error below 1e-6 over that range.
inline float tan (float x) noexcept
{
    const float x2 = x * x;
    const float sine = x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f
                         + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
    const float cosine = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24.0f + x2 * (-1.0f / 720.0f
                         + x2 * (1.0f / 40320.0f + x2 * (-1.0f / 3628800.0f + x2 * (1.0f / 479001600.0f))))));
    return sine / cosine;
}
} // namespace KivFastMath
