#include "Convolution.h"

#include <juce_audio_formats/juce_audio_formats.h>

#if FRETWERK_HAS_RESOURCES
 #include "FretwerkResources.h"
#endif

#if defined (__SSE__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 1)
 #include <xmmintrin.h>
 #define FRETWERK_CONVOLUTION_SSE 1
#else
 #define FRETWERK_CONVOLUTION_SSE 0
#endif

// Wider kernels with fused multiply-adds for processors that have them, chosen at run time.
// Not on Windows, where the compilers do not keep the stack aligned for 256-bit spills.
#if (defined (__x86_64__) || defined (__i386__)) && defined (__GNUC__) && ! defined (_WIN32)
 #include <immintrin.h>
 #define FRETWERK_CONVOLUTION_AVX 1
 #define FRETWERK_AVX_TARGET __attribute__ ((target ("avx2,fma")))
#else
 #define FRETWERK_CONVOLUTION_AVX 0
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace
{
const char* const libraryNames[Convolution::numImpulses] = {
    "impulse0_recorder_wav",    "impulse1_heart_beat_wav", "impulse2_metal_pipe_wav",
    "impulse3_metal_pole_wav",  "impulse4_thick_glass_wav", "impulse5_police_siren_wav",
    "impulse6_radar_signal_wav", "impulse7_stream_wav",     "impulse8_glass_vase_wav"
};
// Decoded and rate-converted taps depend only on the library entry and the host rate, and
// every engine of every slot asks for the same few. The first engine that needs an entry
// makes it while holding the lock, so engines starting together wait for it instead of all
// resampling the same impulse; the others copy the finished taps.
struct TapCache
{
    std::mutex mutex;
    std::map<std::pair<int, double>, std::array<float, Convolution::numTaps>> entries;
};

TapCache& tapCache()
{
    static TapCache cache;
    return cache;
}

bool hasWideKernels() noexcept;
} // namespace

bool Convolution::makeTaps (int index, double sampleRate, std::array<float, numTaps>& taps,
                            ImpulseRateConverter& converter)
{
    if (! decodeImpulse (index, taps))
        return false;

    if (sampleRate > libraryRate)
    {
        const int count = std::max (1, (int) std::floor (896.0f / ((float) sampleRate / 44100.0f)));
        std::array<float, numTaps> converted {};
        converter.configure (libraryRate, sampleRate, count);
        converter.clearState();
        converter.convert (taps.data(), converted.data());
        taps = converted;
    }
    return true;
}

bool Convolution::loadTaps (int index, double sampleRate, std::array<float, numTaps>& taps,
                            ImpulseRateConverter& converter)
{
    if (index < 0 || index >= numImpulses)
        index = 0;

    auto& cache = tapCache();
    const std::lock_guard<std::mutex> guard (cache.mutex);
    const auto key = std::make_pair (index, sampleRate);
    if (const auto it = cache.entries.find (key); it != cache.entries.end())
    {
        taps = it->second;
        return true;
    }

    if (! makeTaps (index, sampleRate, taps, converter))
        return false;
    cache.entries.emplace (key, taps);
    return true;
}

Convolution::Convolution (bool allowWideKernels)
    : juce::Thread (juce::String()), wideKernels (allowWideKernels && hasWideKernels())
{
}

Convolution::~Convolution()
{
    // The worker checks between its steps whether to stop; a load in progress therefore
    // ends quickly, and only a worker stuck for a second is ended by force.
    signalThreadShouldExit();
    notify();
    stopThread (1000);
}

const void* Convolution::getLibraryEntry (int index, int& numBytes) noexcept
{
    numBytes = 0;
    if (index < 0 || index >= numImpulses)
        index = 0;
   #if FRETWERK_HAS_RESOURCES
    return FretwerkResources::getNamedResource (libraryNames[index], numBytes);
   #else
    juce::ignoreUnused (libraryNames);
    return nullptr;
   #endif
}

bool Convolution::decodeImpulse (int index, std::array<float, numTaps>& taps)
{
    taps.fill (0.0f);

    int numBytes = 0;
    const void* data = getLibraryEntry (index, numBytes);
    if (data == nullptr || numBytes <= 0)
        return false;

    // The stream reads the embedded bytes in place; the reader owns and deletes it.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, (size_t) numBytes, false), true));
    if (reader == nullptr || reader->usesFloatingPointData)
        return false;

    const int m = (int) std::min<juce::int64> (reader->lengthInSamples, numTaps);
    std::array<int, numTaps> raw {};
    int* channels[] = { raw.data() };
    if (m <= 0 || ! reader->read (channels, 1, 0, m, false))
        return false;

    // Samples arrive left-aligned in 32 bits whatever the file's bit depth.
    juce::int64 peak = 0;
    for (int i = 0; i < m; ++i)
        peak = std::max (peak, std::abs ((juce::int64) raw[(size_t) i]));

    // A silent start would divide by zero; it stays silent instead.
    if (peak == 0)
        return true;

    for (int i = 0; i < m; ++i)
        taps[(size_t) i] = (float) raw[(size_t) i] / (float) peak * 0.15f;
    return true;
}

void Convolution::requestImpulse (int index, double sampleRate, int blockSize)
{
    {
        // The whole request is handed over under the lock, so the worker always reads an
        // impulse, rate and block size that belong together.
        const juce::ScopedLock sl (lock);
        pending.index = index;
        pending.sampleRate = sampleRate;
        pending.blockSize = blockSize;
        ++pending.serial;
        impulseReady.store (false, std::memory_order_release);
    }

    // The worker lives from the first request to the destructor and sleeps in between; the
    // wake-up is remembered even if it arrives before the worker waits.
    if (! isThreadRunning())
        startThread();
    notify();
}

void Convolution::clearState() noexcept
{
    inputFrame.clear();
    inputSpectra.clear();
    tailFrame.clear();
    chunkFill = 0;
    newestSpectrum = 0;
}

void Convolution::clearHistory() noexcept
{
    const juce::ScopedLock sl (lock);
    if (impulseReady.load (std::memory_order_relaxed))
    {
        clearState();
        historyClearPending = false;
    }
    else
    {
        // The worker may be rebuilding; the state is cleared before the next convolved
        // block instead, so a reset never depends on how far a load has got.
        historyClearPending = true;
    }
}

void Convolution::processMono (float* samples, int numSamples) noexcept
{
    const juce::ScopedLock sl (lock);

    if (! impulseReady.load (std::memory_order_relaxed))
        return;

    if (historyClearPending)
    {
        clearState();
        historyClearPending = false;
    }

    // Work chunk by chunk: a segment never crosses the end of the current input chunk, where
    // the later taps' share of the next chunk is computed.
    while (numSamples > 0)
    {
        const int n = std::min (numSamples, partitionSize - chunkFill);
        convolveSegment (samples, n);
        samples += n;
        numSamples -= n;
        chunkFill += n;

        if (chunkFill == partitionSize)
            finishChunk();
    }
}

namespace
{
constexpr int P = Convolution::partitionSize;
constexpr int Q = Convolution::numTailPartitions;
constexpr int frameSize = Convolution::frameSize;
static_assert (P % 8 == 0 && P * (Q + 1) >= Convolution::numTaps && P * Q < Convolution::numTaps,
               "the kernels run whole vectors over a partition, and the partitions cover the taps exactly");

// The direct part: out[i] = tail[i] + sum over k < P of head[k] input[i - k], the taps added
// in order. Returns how many of the n outputs it wrote, from the first; each kernel leaves
// the rest to the next narrower one.
#if FRETWERK_CONVOLUTION_AVX
FRETWERK_AVX_TARGET int directWide (const float* input, const float* tail, const float* head, float* out, int n) noexcept
{
    int i = 0;
    for (; i + 32 <= n; i += 32)
    {
        __m256 a0 = _mm256_loadu_ps (tail + i), a1 = _mm256_loadu_ps (tail + i + 8);
        __m256 a2 = _mm256_loadu_ps (tail + i + 16), a3 = _mm256_loadu_ps (tail + i + 24);
        const float* x = input + i;
        for (int k = 0; k < P; ++k, --x)
        {
            const __m256 c = _mm256_broadcast_ss (head + k);
            a0 = _mm256_fmadd_ps (c, _mm256_loadu_ps (x), a0);
            a1 = _mm256_fmadd_ps (c, _mm256_loadu_ps (x + 8), a1);
            a2 = _mm256_fmadd_ps (c, _mm256_loadu_ps (x + 16), a2);
            a3 = _mm256_fmadd_ps (c, _mm256_loadu_ps (x + 24), a3);
        }
        _mm256_storeu_ps (out + i, a0);
        _mm256_storeu_ps (out + i + 8, a1);
        _mm256_storeu_ps (out + i + 16, a2);
        _mm256_storeu_ps (out + i + 24, a3);
    }
    for (; i + 8 <= n; i += 8)
    {
        __m256 a0 = _mm256_loadu_ps (tail + i);
        const float* x = input + i;
        for (int k = 0; k < P; ++k, --x)
            a0 = _mm256_fmadd_ps (_mm256_broadcast_ss (head + k), _mm256_loadu_ps (x), a0);
        _mm256_storeu_ps (out + i, a0);
    }
    return i;
}
#endif

void direct (const float* input, const float* tail, const float* head, float* out, int n, bool wide) noexcept
{
    int i = 0;
   #if FRETWERK_CONVOLUTION_AVX
    if (wide)
        i = directWide (input, tail, head, out, n);
   #else
    juce::ignoreUnused (wide);
   #endif
   #if FRETWERK_CONVOLUTION_SSE
    // Sixteen outputs at a time stay in four registers while the taps go by, so nothing is
    // stored until the group is done; then groups of four.
    for (; i + 16 <= n; i += 16)
    {
        __m128 a0 = _mm_loadu_ps (tail + i), a1 = _mm_loadu_ps (tail + i + 4);
        __m128 a2 = _mm_loadu_ps (tail + i + 8), a3 = _mm_loadu_ps (tail + i + 12);
        const float* x = input + i;
        for (int k = 0; k < P; ++k, --x)
        {
            const __m128 c = _mm_set1_ps (head[k]);
            a0 = _mm_add_ps (a0, _mm_mul_ps (c, _mm_loadu_ps (x)));
            a1 = _mm_add_ps (a1, _mm_mul_ps (c, _mm_loadu_ps (x + 4)));
            a2 = _mm_add_ps (a2, _mm_mul_ps (c, _mm_loadu_ps (x + 8)));
            a3 = _mm_add_ps (a3, _mm_mul_ps (c, _mm_loadu_ps (x + 12)));
        }
        _mm_storeu_ps (out + i, a0);
        _mm_storeu_ps (out + i + 4, a1);
        _mm_storeu_ps (out + i + 8, a2);
        _mm_storeu_ps (out + i + 12, a3);
    }
    for (; i + 4 <= n; i += 4)
    {
        __m128 a0 = _mm_loadu_ps (tail + i);
        const float* x = input + i;
        for (int k = 0; k < P; ++k, --x)
            a0 = _mm_add_ps (a0, _mm_mul_ps (_mm_set1_ps (head[k]), _mm_loadu_ps (x)));
        _mm_storeu_ps (out + i, a0);
    }
   #endif
    for (; i < n; ++i)
    {
        float acc = tail[i];
        for (int k = 0; k < P; ++k)
            acc += head[k] * input[i - k];
        out[i] = acc;
    }
}

// The sum over partitions of the complex products of the partition spectra h and the input
// spectra x[p], bin by bin, each bin's sum kept in a register until all partitions are in.
// Bins 1 .. P-1 are complex (real part at k, imaginary part at P + k); bin 0 and the Nyquist
// bin are real and share the slots of bin 0, so they are summed apart afterwards.
#if FRETWERK_CONVOLUTION_AVX
FRETWERK_AVX_TARGET void multiplyAccumulateWide (const float* h, const float* const* x, float* y) noexcept
{
    for (int k = 0; k < P; k += 8)
    {
        __m256 sumRe = _mm256_setzero_ps(), sumIm = _mm256_setzero_ps();
        for (int p = 0; p < Q; ++p)
        {
            const float* hp = h + p * frameSize;
            const __m256 hr = _mm256_load_ps (hp + k), hi = _mm256_load_ps (hp + P + k);
            const __m256 xr = _mm256_load_ps (x[p] + k), xi = _mm256_load_ps (x[p] + P + k);
            sumRe = _mm256_fnmadd_ps (hi, xi, _mm256_fmadd_ps (hr, xr, sumRe));
            sumIm = _mm256_fmadd_ps (hi, xr, _mm256_fmadd_ps (hr, xi, sumIm));
        }
        _mm256_store_ps (y + k, sumRe);
        _mm256_store_ps (y + P + k, sumIm);
    }
}
#endif

void multiplyAccumulate (const float* h, const float* const* x, float* y, bool wide) noexcept
{
    int k = 0;
   #if FRETWERK_CONVOLUTION_AVX
    if (wide)
    {
        multiplyAccumulateWide (h, x, y);
        k = P;
    }
   #else
    juce::ignoreUnused (wide);
   #endif
   #if FRETWERK_CONVOLUTION_SSE
    for (; k + 4 <= P; k += 4)
    {
        __m128 sumRe = _mm_setzero_ps(), sumIm = _mm_setzero_ps();
        for (int p = 0; p < Q; ++p)
        {
            const float* hp = h + p * frameSize;
            const __m128 hr = _mm_load_ps (hp + k), hi = _mm_load_ps (hp + P + k);
            const __m128 xr = _mm_load_ps (x[p] + k), xi = _mm_load_ps (x[p] + P + k);
            sumRe = _mm_add_ps (sumRe, _mm_sub_ps (_mm_mul_ps (hr, xr), _mm_mul_ps (hi, xi)));
            sumIm = _mm_add_ps (sumIm, _mm_add_ps (_mm_mul_ps (hr, xi), _mm_mul_ps (hi, xr)));
        }
        _mm_store_ps (y + k, sumRe);
        _mm_store_ps (y + P + k, sumIm);
    }
   #endif
    for (; k < P; ++k)
    {
        float sumRe = 0.0f, sumIm = 0.0f;
        for (int p = 0; p < Q; ++p)
        {
            const float* hp = h + p * frameSize;
            const float hr = hp[k], hi = hp[P + k], xr = x[p][k], xi = x[p][P + k];
            sumRe += hr * xr - hi * xi;
            sumIm += hr * xi + hi * xr;
        }
        y[k] = sumRe;
        y[P + k] = sumIm;
    }

    float dc = 0.0f, nyquist = 0.0f;
    for (int p = 0; p < Q; ++p)
    {
        dc += h[p * frameSize] * x[p][0];
        nyquist += h[p * frameSize + P] * x[p][P];
    }
    y[0] = dc;
    y[P] = nyquist;
}

bool hasWideKernels() noexcept
{
   #if FRETWERK_CONVOLUTION_AVX
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
   #else
    return false;
   #endif
}
} // namespace

void Convolution::convolveSegment (float* samples, int n) noexcept
{
    // The segment's input goes after the current chunk's earlier samples, preceded by at
    // least P - 1 older ones; each output starts from the later taps' share.
    float* const input = inputFrame.data() + P + chunkFill;
    std::copy (samples, samples + n, input);
    direct (input, tailFrame.data() + P + chunkFill, headTaps.data(), samples, n, wideKernels);
}

void Convolution::finishChunk() noexcept
{
    float* const frame = inputFrame.data();

    // The frame [previous chunk, this chunk] enters the ring of input spectra.
    newestSpectrum = newestSpectrum + 1 == Q ? 0 : newestSpectrum + 1;
    frameTransform.forward (frame, inputSpectra.data() + newestSpectrum * frameSize);

    // Partition p (taps (p+1)P .. (p+1)P + P-1) meets the spectrum of p chunks before the
    // newest one.
    const float* inputs[Q];
    for (int p = 0, slot = newestSpectrum; p < Q; ++p, slot = slot == 0 ? Q - 1 : slot - 1)
        inputs[p] = inputSpectra.data() + slot * frameSize;
    multiplyAccumulate (tailSpectra.data(), inputs, productSpectrum.data(), wideKernels);

    // Its inverse holds the later taps' share of the next chunk in the second half, already
    // scaled because the partition spectra carry the 1/(2P) of the inverse.
    frameTransform.inverse (productSpectrum.data(), tailFrame.data());

    std::copy (frame + P, frame + frameSize, frame);
    chunkFill = 0;
}

void Convolution::run()
{
    while (! threadShouldExit())
    {
        Request request;
        {
            const juce::ScopedLock sl (lock);
            request = pending;
        }

        if (request.serial == handledSerial)
        {
            wait (-1);
            continue;
        }

        const auto result = load (request);
        if (result == LoadResult::stopped)
            return;

        handledSerial = request.serial;

        // A request that arrived during the load leaves the engine loading; the loop then
        // builds that one too.
        const juce::ScopedLock sl (lock);
        if (result == LoadResult::ready && pending.serial == request.serial)
            impulseReady.store (true, std::memory_order_release);
    }
}

Convolution::LoadResult Convolution::load (const Request& request)
{
    // The block size no longer shapes anything: only another impulse or rate rebuilds.
    if (built && request.index == loadedImpulse && builtSampleRate == request.sampleRate)
        return LoadResult::ready;

    if (threadShouldExit())
        return LoadResult::stopped;

    if (! loadTaps (request.index, request.sampleRate, impulseTaps, rateConverter))
        return LoadResult::failed;

    if (threadShouldExit())
        return LoadResult::stopped;

    // Rebuild: the cleared state cuts off the tail of whatever played before.
    built = false;
    loadedImpulse = -1;
    builtSampleRate = request.sampleRate;
    clearState();

    // Energy normalisation to a Euclidean norm of 0.5, whatever the file's level.
    float energy = 0.0f;
    for (float t : impulseTaps)
        energy += t * t;
    if (energy > 0.0f)
    {
        const float gain = 0.5f / std::sqrt (energy);
        for (auto& t : impulseTaps)
            t *= gain;
    }

    if (threadShouldExit())
        return LoadResult::stopped;

    // The first partition stays in the time domain. Each later one is transformed from a
    // frame holding its taps followed by zeros; the 1/(2P) of the unscaled inverse is a power
    // of two and folded into the spectra exactly.
    std::copy (impulseTaps.begin(), impulseTaps.begin() + P, headTaps.data());

    const RealFft transform (frameSize);
    FftBuffer scratch (frameSize);
    constexpr float scale = 1.0f / (float) frameSize;
    for (int p = 0; p < numTailPartitions; ++p)
    {
        scratch.clear();
        const int first = (p + 1) * P;
        const int count = std::min (P, numTaps - first);
        std::copy (impulseTaps.begin() + first, impulseTaps.begin() + first + count, scratch.data());
        float* spectrum = tailSpectra.data() + p * frameSize;
        transform.forward (scratch.data(), spectrum);
        for (int k = 0; k < frameSize; ++k)
            spectrum[k] *= scale;
    }

    built = true;
    loadedImpulse = request.index;
    return LoadResult::ready;
}
