#pragma once

#if FRETWERK_FFT_BUILTIN
 #include "fft/BuiltinRealFft.h"
#else
 #include <fftw3.h>
#endif

#include <cstddef>

// A block of floats aligned for the FFT's vector code and zeroed on allocation. Every array
// a RealFft runs on comes from here, so the alignment always matches the one it was planned
// with and the plans can run on any of them.
class FftBuffer
{
public:
    FftBuffer() noexcept = default;
    explicit FftBuffer (int length);
    ~FftBuffer();

    FftBuffer (FftBuffer&& other) noexcept;
    FftBuffer& operator= (FftBuffer&& other) noexcept;
    FftBuffer (const FftBuffer&) = delete;
    FftBuffer& operator= (const FftBuffer&) = delete;

    float* data() noexcept                { return samples; }
    const float* data() const noexcept    { return samples; }
    float& operator[] (int i) noexcept    { return samples[i]; }
    float operator[] (int i) const noexcept { return samples[i]; }
    int size() const noexcept             { return length; }
    void clear() noexcept;

private:
    float* samples = nullptr;
    int length = 0;
};

// Real-input FFT of a power-of-two length N with a packed spectrum: element 0 holds the DC
// value, element N/2 the Nyquist value, element k (0 < k < N/2) the real part of bin k and
// element N/2 + k its imaginary part. The inverse reads the same layout and is not scaled,
// so inverse (forward (x)) = N x.
//
// Planning is done once, here, and is serialised process-wide because the planner is not
// thread-safe; running a transform only executes the plan and never allocates. Where the
// system has no FFT library (Windows builds) the project's own transform takes its place.
// Either way an object keeps a work area, so it is used by one thread at a time, which is
// how the convolution engine uses them (the worker transforms impulses with an object of
// its own).
class RealFft
{
public:
    explicit RealFft (int length);
    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    int getLength() const noexcept { return length; }

    // N samples into the packed spectrum; the input is left untouched.
    void forward (const float* input, float* spectrum) const noexcept;

    // Packed spectrum into N samples, unscaled. The spectrum is used as scratch space.
    void inverse (float* spectrum, float* output) const noexcept;

private:
    int length;
#if FRETWERK_FFT_BUILTIN
    BuiltinRealFft builtin;
#else
    // The library's real-to-complex transforms run on its vector code paths; their
    // interleaved spectrum of N/2 + 1 bins passes through this area on its way to and from
    // the packed layout.
    mutable FftBuffer interleaved;
    fftwf_plan forwardPlan = nullptr;
    fftwf_plan inversePlan = nullptr;
#endif
};
