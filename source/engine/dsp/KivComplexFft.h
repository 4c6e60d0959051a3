#pragma once

#include <complex>
#include <utility>
#include <vector>

// A complex FFT of any length, by recursive mixed-radix decimation in time: radices 4, 2, 3 and 5
// have their own butterflies, any other prime factor goes through a general O(p^2) butterfly.
// The onset detector needs it because its frame follows the slicer's SIZE knob (1500..3500
// samples), which is rarely a power of two.
//
// Single precision throughout, forward transform unscaled: X[k] = sum x[j] e^(-2 pi i j k / n).
// One plan per length; `perform` uses the plan's own scratch, so a plan serves one thread at a
// time (each detection job builds its own). Nothing allocates after construction.
class KivComplexFft
{
public:
    using Complex = std::complex<float>;

    // Stage radix p and the length m that remains after it; the last pair has m == 1.
    using Factor = std::pair<int, int>;

    explicit KivComplexFft (int length, bool inverse = false);

    int size() const noexcept { return n; }
    const std::vector<Factor>& getFactors() const noexcept { return factors; }

    // Transforms `in` (n values) into `out` (n values); the two must not overlap.
    void perform (const Complex* in, Complex* out) noexcept;

    // The stage order for a length: radix 4 first, then 2, 3, 5, 7, 9 ... up to sqrt(n), then the
    // remainder as one prime stage.
    static std::vector<Factor> factorise (int length);

private:
    void transform (Complex* out, const Complex* in, size_t stride, size_t factorIndex) noexcept;
    void butterfly2 (Complex* out, size_t stride, int m) const noexcept;
    void butterfly3 (Complex* out, size_t stride, int m) const noexcept;
    void butterfly4 (Complex* out, size_t stride, int m) const noexcept;
    void butterfly5 (Complex* out, size_t stride, int m) const noexcept;
    void butterflyGeneric (Complex* out, size_t stride, int m, int p) noexcept;

    int n = 0;
    bool inverse = false;
    std::vector<Factor> factors;
    std::vector<Complex> twiddles;
    std::vector<Complex> scratch; // the general butterfly's p values, sized for the largest radix
};
