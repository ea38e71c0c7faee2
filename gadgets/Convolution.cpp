#include "Convolution.h"

#include "dsp/simd/Float4.h"
#include "dsp/simd/Float8.h"
#include "dsp/simd/WideUnits.h"

#include <algorithm>
#include <cmath>

Convolution::Convolution (bool allowWideKernels)
    : juce::Thread (juce::String()), wideKernels (allowWideKernels && dsp::wideUnits())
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
// The wide units take eight outputs per register and add each product with one rounding.
FRETWERK_WIDE_TARGET int directWide (const float* input, const float* tail, const float* head, float* out, int n) noexcept
{
    using dsp::Float8;
    int i = 0;
    for (; i + 32 <= n; i += 32)
    {
        Float8 a0 = Float8::load (tail + i), a1 = Float8::load (tail + i + 8);
        Float8 a2 = Float8::load (tail + i + 16), a3 = Float8::load (tail + i + 24);
        const float* x = input + i;
        for (int k = 0; k < P; ++k, --x)
        {
            const Float8 c = Float8::fill (head + k);
            a0 = Float8::multiplyAdd (c, Float8::load (x), a0);
            a1 = Float8::multiplyAdd (c, Float8::load (x + 8), a1);
            a2 = Float8::multiplyAdd (c, Float8::load (x + 16), a2);
            a3 = Float8::multiplyAdd (c, Float8::load (x + 24), a3);
        }
        a0.store (out + i);
        a1.store (out + i + 8);
        a2.store (out + i + 16);
        a3.store (out + i + 24);
    }
    for (; i + 8 <= n; i += 8)
    {
        Float8 a0 = Float8::load (tail + i);
        const float* x = input + i;
        for (int k = 0; k < P; ++k, --x)
            a0 = Float8::multiplyAdd (Float8::fill (head + k), Float8::load (x), a0);
        a0.store (out + i);
    }
    return i;
}

void direct (const float* input, const float* tail, const float* head, float* out, int n, bool wide) noexcept
{
    using dsp::Float4;
    int i = wide ? directWide (input, tail, head, out, n) : 0;
    // Sixteen outputs at a time stay in four registers while the taps go by, so nothing is
    // stored until the group is done; then groups of four.
    for (; i + 16 <= n; i += 16)
    {
        Float4 a0 = Float4::load (tail + i), a1 = Float4::load (tail + i + 4);
        Float4 a2 = Float4::load (tail + i + 8), a3 = Float4::load (tail + i + 12);
        const float* x = input + i;
        for (int k = 0; k < P; ++k, --x)
        {
            const Float4 c = Float4::fill (head[k]);
            a0 = a0 + c * Float4::load (x);
            a1 = a1 + c * Float4::load (x + 4);
            a2 = a2 + c * Float4::load (x + 8);
            a3 = a3 + c * Float4::load (x + 12);
        }
        a0.store (out + i);
        a1.store (out + i + 4);
        a2.store (out + i + 8);
        a3.store (out + i + 12);
    }
    for (; i + 4 <= n; i += 4)
    {
        Float4 a0 = Float4::load (tail + i);
        const float* x = input + i;
        for (int k = 0; k < P; ++k, --x)
            a0 = a0 + Float4::fill (head[k]) * Float4::load (x);
        a0.store (out + i);
    }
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
FRETWERK_WIDE_TARGET void multiplyAccumulateWide (const float* h, const float* const* x, float* y) noexcept
{
    using dsp::Float8;
    for (int k = 0; k < P; k += 8)
    {
        Float8 sumRe = Float8::zero(), sumIm = Float8::zero();
        for (int p = 0; p < Q; ++p)
        {
            const float* hp = h + p * frameSize;
            const Float8 hr = Float8::load (hp + k), hi = Float8::load (hp + P + k);
            const Float8 xr = Float8::load (x[p] + k), xi = Float8::load (x[p] + P + k);
            sumRe = Float8::negMultiplyAdd (hi, xi, Float8::multiplyAdd (hr, xr, sumRe));
            sumIm = Float8::multiplyAdd (hi, xr, Float8::multiplyAdd (hr, xi, sumIm));
        }
        sumRe.store (y + k);
        sumIm.store (y + P + k);
    }
}

void multiplyAccumulate (const float* h, const float* const* x, float* y, bool wide) noexcept
{
    using dsp::Float4;
    int k = 0;
    if (wide)
    {
        multiplyAccumulateWide (h, x, y);
        k = P;
    }
    for (; k + 4 <= P; k += 4)
    {
        Float4 sumRe = Float4::zero(), sumIm = Float4::zero();
        for (int p = 0; p < Q; ++p)
        {
            const float* hp = h + p * frameSize;
            const Float4 hr = Float4::load (hp + k), hi = Float4::load (hp + P + k);
            const Float4 xr = Float4::load (x[p] + k), xi = Float4::load (x[p] + P + k);
            sumRe = sumRe + (hr * xr - hi * xi);
            sumIm = sumIm + (hr * xi + hi * xr);
        }
        sumRe.store (y + k);
        sumIm.store (y + P + k);
    }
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

    if (! ImpulseLibrary::loadTaps (request.index, request.sampleRate, impulseTaps, rateConverter))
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
