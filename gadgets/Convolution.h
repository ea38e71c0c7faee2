#pragma once

#include "ImpulseLibrary.h"
#include "RealFft.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

// Convolves one channel with the 896 taps of an impulse from the built-in library, without added
// latency and at the same cost per sample whatever the block size. The first partitionSize
// taps run as a direct filter on each sample; the remaining taps are cut into partitions of
// the same length that run in the frequency domain: every time partitionSize input samples
// are complete, one forward and one inverse transform of twice that length give the
// contribution of all later taps to the next partitionSize outputs, before they are due.
//
// Preparing an impulse (decoding, rate conversion, normalisation, transform) happens on the
// engine's own worker thread. A request only records what is wanted and wakes the worker;
// until the impulse is ready the engine passes audio through unchanged. The worker always
// finishes with the latest request, however many arrive while it is busy.
class Convolution final : private juce::Thread
{
public:
    static constexpr int numTaps = ImpulseLibrary::numTaps;
    static constexpr int partitionSize = 64;
    static constexpr int frameSize = 2 * partitionSize;   // transform length of the partitions
    static constexpr int numTailPartitions = (numTaps - 1) / partitionSize;

    // allowWideKernels false keeps to the 128-bit kernels even where the processor has
    // 256-bit fused multiply-adds (both give the same result up to float rounding).
    explicit Convolution (bool allowWideKernels = true);
    ~Convolution() override;

    // Records the impulse, host rate and largest block size wanted and starts the load.
    // Safe on any thread, the audio thread included: once the worker exists it allocates
    // nothing, holds the engine's lock for a few stores and wakes the worker.
    void requestImpulse (int index, double sampleRate, int blockSize);

    // Convolves numSamples samples in place, or leaves them untouched while no impulse is
    // ready. Any number of samples per call gives the same result; the input continues
    // from one call to the next.
    void processMono (float* samples, int numSamples) noexcept;

    // Forgets the input history, so the next block starts from silence.
    void clearHistory() noexcept;

    bool isImpulseReady() const noexcept { return impulseReady.load (std::memory_order_acquire); }

    // The 896 normalised taps the engine convolves with once ready (for checks off the
    // audio thread; the worker writes them while the engine is not ready).
    const std::array<float, numTaps>& getTaps() const noexcept { return impulseTaps; }

private:
    struct Request
    {
        int index = 0;
        double sampleRate = 44100.0;
        int blockSize = 0;
        juce::uint32 serial = 0;
    };

    enum class LoadResult { ready, failed, stopped };

    void run() override;
    LoadResult load (const Request& request);
    void clearState() noexcept;
    void convolveSegment (float* samples, int n) noexcept;
    void finishChunk() noexcept;

    // Shared with the audio thread; guarded by the lock.
    juce::CriticalSection lock;
    Request pending;
    std::atomic<bool> impulseReady { false };
    bool historyClearPending = false;

    // All arrays have fixed sizes and are allocated by the constructor. The worker writes the
    // taps and clears the state while impulseReady is false; processMono uses them while it
    // is true. The transform belongs to the audio thread; the worker makes its own.
    RealFft frameTransform { frameSize };
    FftBuffer headTaps { partitionSize };                          // taps 0 .. P-1
    FftBuffer tailSpectra { numTailPartitions * frameSize };       // one spectrum per later partition, scaled by 1/(2P)
    FftBuffer inputSpectra { numTailPartitions * frameSize };      // spectra of the latest input frames, a ring
    FftBuffer inputFrame { frameSize };                            // previous chunk, then the current one
    FftBuffer productSpectrum { frameSize };
    FftBuffer tailFrame { frameSize };                             // second half: later taps' share of the current chunk
    int chunkFill = 0;                                             // samples of the current chunk so far
    int newestSpectrum = 0;                                        // ring slot of the latest input spectrum
    double builtSampleRate = 0.0;
    bool built = false;
    const bool wideKernels;                                        // the processor has 256-bit fused multiply-adds
    int loadedImpulse = -1;
    juce::uint32 handledSerial = 0;

    std::array<float, numTaps> impulseTaps {};
    ImpulseRateConverter rateConverter;
};
