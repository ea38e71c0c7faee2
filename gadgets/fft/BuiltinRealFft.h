#pragma once

#include <vector>

// Real-input FFT of a power-of-two length N (at least 2), written out in plain loops for
// targets without a system FFT library. The spectrum is packed: element 0 holds the DC value,
// element N/2 the Nyquist value, element k (0 < k < N/2) the real part of bin k and element
// N/2 + k its imaginary part. The inverse reads the same layout and is not scaled, so
// inverse (forward (x)) = N x.
//
// The N real samples are treated as N/2 complex ones (even samples real, odd samples
// imaginary), transformed by an iterative radix-2 FFT and separated into the spectrum of the
// real signal; the inverse runs the same steps backwards. All tables and the work area are
// built by the constructor, so transforms never allocate. The work area makes an object
// usable by one thread at a time.
class BuiltinRealFft
{
public:
    explicit BuiltinRealFft (int length);

    int getLength() const noexcept { return length; }

    // N samples into the packed spectrum; the input is left untouched.
    void forward (const float* input, float* spectrum) const noexcept;

    // Packed spectrum into N samples, unscaled. The spectrum is left untouched.
    void inverse (const float* spectrum, float* output) const noexcept;

private:
    void transformHalf (float* data, bool inverseDirection) const noexcept;

    int length;
    int half;                             // number of complex points, N/2
    std::vector<int> bitReversed;         // the permutation of the half-length transform
    std::vector<float> halfCos, halfSin;  // exp (-2 pi i j / (N/2)), j < N/4
    std::vector<float> fullCos, fullSin;  // exp (-2 pi i k / N), k < N/2
    mutable std::vector<float> work;      // N/2 complex values, interleaved
};
