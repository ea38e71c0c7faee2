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

std::mutex& plannerMutex()
{
    static std::mutex m;
    return m;
}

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
    : length (newLength)
{
    // Planned on scratch arrays of the same alignment as every FftBuffer; estimating keeps
    // planning quick and leaves the arrays' contents alone.
    FftBuffer in (length), out (length);
    const std::lock_guard<std::mutex> guard (plannerMutex());
    forwardPlan = fftwf_plan_r2r_1d (length, in.data(), out.data(), FFTW_R2HC, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    inversePlan = fftwf_plan_r2r_1d (length, in.data(), out.data(), FFTW_HC2R, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
}

RealFft::~RealFft()
{
    const std::lock_guard<std::mutex> guard (plannerMutex());
    fftwf_destroy_plan (forwardPlan);
    fftwf_destroy_plan (inversePlan);
}

// The library's half-complex order keeps the imaginary part of bin k at N - k; the packed
// layout wants it at N/2 + k. Reversing the upper half moves between the two.
static void swapImaginaryOrder (float* spectrum, int length) noexcept
{
    std::reverse (spectrum + length / 2 + 1, spectrum + length);
}

void RealFft::forward (const float* input, float* spectrum) const noexcept
{
    fftwf_execute_r2r (forwardPlan, const_cast<float*> (input), spectrum);
    swapImaginaryOrder (spectrum, length);
}

void RealFft::inverse (float* spectrum, float* output) const noexcept
{
    swapImaginaryOrder (spectrum, length);
    fftwf_execute_r2r (inversePlan, spectrum, output);
}

#endif
