#include "RealFft.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace
{
// Aligned well beyond what any vector unit needs; every FFT length is a multiple of it.
constexpr std::size_t alignment = 64;

#if ! FRETWERK_FFT_BUILTIN
// Our own lock only orders the planning of this module. FFTW is one shared library per
// process, though, and the host or another plug-in may plan at the same moment; the library's
// own thread-safe planner mode covers those callers too. Switched on once, before our first plan.
std::mutex& plannerMutex()
{
    static std::mutex m;
    static std::once_flag safePlanner;
    std::call_once (safePlanner, [] { fftwf_make_planner_thread_safe(); });
    return m;
}
#endif

std::size_t alignedBytes (int length)
{
    const auto bytes = (std::size_t) length * sizeof (float);
    return (bytes + alignment - 1) / alignment * alignment;
}
} // namespace

FftBuffer::FftBuffer (int newLength)
    : length (std::max (0, newLength))
{
    if (length > 0)
    {
        samples = static_cast<float*> (::operator new (alignedBytes (length), std::align_val_t (alignment)));
        clear();
    }
}

static void release (float* samples) noexcept
{
    if (samples != nullptr)
        ::operator delete (samples, std::align_val_t (alignment));
}

FftBuffer::~FftBuffer()
{
    release (samples);
}

FftBuffer::FftBuffer (FftBuffer&& other) noexcept
    : samples (std::exchange (other.samples, nullptr)), length (std::exchange (other.length, 0))
{
}

FftBuffer& FftBuffer::operator= (FftBuffer&& other) noexcept
{
    if (this != &other)
    {
        release (samples);
        samples = std::exchange (other.samples, nullptr);
        length = std::exchange (other.length, 0);
    }
    return *this;
}

void FftBuffer::clear() noexcept
{
    if (samples != nullptr)
        std::memset (samples, 0, (std::size_t) length * sizeof (float));
}

#if FRETWERK_FFT_BUILTIN

RealFft::RealFft (int newLength) : length (newLength), builtin (newLength) {}
RealFft::~RealFft() = default;

void RealFft::forward (const float* input, float* spectrum) const noexcept
{
    builtin.forward (input, spectrum);
}

void RealFft::inverse (float* spectrum, float* output) const noexcept
{
    builtin.inverse (spectrum, output);
}

#else

RealFft::RealFft (int newLength)
    : length (newLength), interleaved (newLength + 2)
{
    // Planned on scratch arrays of the same alignment as every FftBuffer; estimating keeps
    // planning quick, leaves the arrays' contents alone and chooses the same algorithm on
    // every run, so a rendering always gives the same samples.
    FftBuffer real (length), complex (length + 2);
    auto* bins = reinterpret_cast<fftwf_complex*> (complex.data());
    const std::lock_guard<std::mutex> guard (plannerMutex());
    forwardPlan = fftwf_plan_dft_r2c_1d (length, real.data(), bins, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    inversePlan = fftwf_plan_dft_c2r_1d (length, bins, real.data(), FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
}

RealFft::~RealFft()
{
    const std::lock_guard<std::mutex> guard (plannerMutex());
    fftwf_destroy_plan (forwardPlan);
    fftwf_destroy_plan (inversePlan);
}

void RealFft::forward (const float* input, float* spectrum) const noexcept
{
    float* z = interleaved.data();
    fftwf_execute_dft_r2c (forwardPlan, const_cast<float*> (input), reinterpret_cast<fftwf_complex*> (z));

    // Bin k arrives as (re, im) at 2k; DC and Nyquist have no imaginary part.
    const int half = length / 2;
    spectrum[0] = z[0];
    spectrum[half] = z[length];
    for (int k = 1; k < half; ++k)
    {
        spectrum[k] = z[2 * k];
        spectrum[half + k] = z[2 * k + 1];
    }
}

void RealFft::inverse (float* spectrum, float* output) const noexcept
{
    float* z = interleaved.data();
    const int half = length / 2;
    z[0] = spectrum[0];
    z[1] = 0.0f;
    z[length] = spectrum[half];
    z[length + 1] = 0.0f;
    for (int k = 1; k < half; ++k)
    {
        z[2 * k] = spectrum[k];
        z[2 * k + 1] = spectrum[half + k];
    }
    fftwf_execute_dft_c2r (inversePlan, reinterpret_cast<fftwf_complex*> (z), output);
}

#endif
