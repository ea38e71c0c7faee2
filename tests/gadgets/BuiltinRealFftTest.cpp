/*
 * Checks the packed real FFT against a double-precision DFT, checks that inverse after forward
 * gives N times the input, and checks that multiplying two packed spectra and transforming back
 * yields circular convolution. The packed layout holds the real DC term at 0 and the real Nyquist
 * term at N/2. For bins 1 to N/2-1 it holds the real part at k and the imaginary part at N/2+k.
 */
#include "gadgets/fft/BuiltinRealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
std::vector<float> randomSignal (int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = d (random);
    return v;
}

// The packed spectrum by the definition, in double precision.
std::vector<double> referenceSpectrum (const std::vector<float>& x)
{
    const int n = (int) x.size(), half = n / 2;
    std::vector<double> packed ((size_t) n);
    for (int k = 0; k <= half; ++k)
    {
        double re = 0.0, im = 0.0;
        for (int t = 0; t < n; ++t)
        {
            // Reducing k*t modulo n in 64 bits keeps the angle within one turn, so cos and sin see
            // small arguments even at n = 2048.
            const double angle = -2.0 * M_PI * (double) ((long long) k * t % n) / n;
            re += x[(size_t) t] * std::cos (angle);
            im += x[(size_t) t] * std::sin (angle);
        }
        // For real input the DC and Nyquist bins have no imaginary part, which is how N values
        // hold all N/2+1 bins.
        if (k == 0)
            packed[0] = re;
        else if (k == half)
            packed[(size_t) half] = re;
        else
        {
            packed[(size_t) k] = re;
            packed[(size_t) (half + k)] = im;
        }
    }
    return packed;
}

class BuiltinRealFftLengths : public ::testing::TestWithParam<int> {};

TEST_P (BuiltinRealFftLengths, ForwardMatchesTheDefinition)
{
    const int n = GetParam();
    const auto x = randomSignal (n, (unsigned) n);
    BuiltinRealFft fft (n);
    std::vector<float> spectrum ((size_t) n);
    fft.forward (x.data(), spectrum.data());

    const auto expected = referenceSpectrum (x);
    // Rounding grows with the number of summed terms, so n = 1024 allows about 0.01.
    const double tolerance = 1e-5 * n;
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (spectrum[(size_t) i], expected[(size_t) i], tolerance) << "element " << i;
}

TEST_P (BuiltinRealFftLengths, InverseOfForwardIsLengthTimesInput)
{
    const int n = GetParam();
    const auto x = randomSignal (n, 7u + (unsigned) n);
    BuiltinRealFft fft (n);
    std::vector<float> spectrum ((size_t) n), back ((size_t) n);
    fft.forward (x.data(), spectrum.data());
    fft.inverse (spectrum.data(), back.data());

    // The inverse is unscaled, and the allowance grows as n squared: n = 1024 permits about 0.033.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (back[(size_t) i], (float) n * x[(size_t) i], 2e-6 * n * n / 64 + 1e-4) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (PowersOfTwo, BuiltinRealFftLengths, ::testing::Values (2, 4, 16, 1024, 2048));

// What the convolution engine relies on: the product of two packed spectra, transformed
// back and divided by N, is the circular convolution of the two signals.
TEST (BuiltinRealFft, ProductOfSpectraConvolves)
{
    constexpr int n = 1024, half = n / 2;
    std::vector<float> h ((size_t) n, 0.0f), x = randomSignal (n, 3);
    h[0] = 0.5f;
    h[5] = -0.25f;
    h[n - 1] = 1.0f;

    BuiltinRealFft fft (n);
    std::vector<float> hs ((size_t) n), xs ((size_t) n), y ((size_t) n), out ((size_t) n);
    fft.forward (h.data(), hs.data());
    fft.forward (x.data(), xs.data());
    // DC and Nyquist are real and multiply alone; the loop below is the complex product
    // (a+bi)(c+di) on the split layout.
    y[0] = hs[0] * xs[0];
    y[half] = hs[half] * xs[half];
    for (int k = 1; k < half; ++k)
    {
        y[(size_t) k] = hs[(size_t) k] * xs[(size_t) k] - hs[(size_t) (half + k)] * xs[(size_t) (half + k)];
        y[(size_t) (half + k)] = hs[(size_t) k] * xs[(size_t) (half + k)] + hs[(size_t) (half + k)] * xs[(size_t) k];
    }
    fft.inverse (y.data(), out.data());

    for (int i = 0; i < n; ++i)
    {
        // h has taps at 0, 5 and n-1, and the tap at n-1 wraps to one sample ahead: at i = 0 the
        // expectation is 0.5 x[0] - 0.25 x[1019] + x[1].
        const float expected = 0.5f * x[(size_t) i] - 0.25f * x[(size_t) ((i - 5 + n) % n)] + x[(size_t) ((i + 1) % n)];
        EXPECT_NEAR (out[(size_t) i] / n, expected, 1e-5f) << i;
    }
}
} // namespace
