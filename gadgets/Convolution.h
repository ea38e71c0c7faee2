#pragma once

#include "ImpulseRateConverter.h"
#include "RealFft.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

// Convolves one channel with 896 taps of an impulse from the built-in library: one forward
// and one inverse FFT per block (overlap-save with a single partition), no added latency.
//
// Preparing an impulse (decoding, rate conversion, normalisation, transform) happens on the
// engine's own worker thread. A request only records what is wanted and wakes the worker;
// until the impulse is ready the engine passes audio through unchanged. The worker always
// finishes with the latest request, however many arrive while it is busy.
class Convolution final : private juce::Thread
{
public:
    static constexpr int numTaps = 896;
    static constexpr int historyLength = numTaps - 1;
    static constexpr int numImpulses = 9;
    static constexpr double libraryRate = 44100.0;

    Convolution();
    ~Convolution() override;

    // Records the impulse, host rate and largest block size wanted and starts the load.
    // Safe on any thread, the audio thread included: once the worker exists it allocates
    // nothing, holds the engine's lock for a few stores and wakes the worker.
    void requestImpulse (int index, double sampleRate, int blockSize);

    // Convolves numSamples samples in place, or leaves them untouched while no impulse is
    // ready. Blocks longer than the requested block size are convolved in pieces.
    void processMono (float* samples, int numSamples) noexcept;

    // Forgets the input history, so the next block starts from silence.
    void clearHistory() noexcept;

    bool isImpulseReady() const noexcept { return impulseReady.load (std::memory_order_acquire); }
    int getTransformLength() const noexcept;

    // Smallest power of two not below blockSize + 895.
    static int transformLength (int blockSize) noexcept;

    // The embedded WAV bytes of a library entry (an index outside the library selects
    // entry 0), or nullptr when the plug-in was built without its impulses.
    static const void* getLibraryEntry (int index, int& numBytes) noexcept;

    // Reads the first 896 frames of a library entry, scaled so the peak is 0.15. Returns
    // false when the entry cannot be decoded.
    static bool decodeImpulse (int index, std::array<float, numTaps>& taps);

    // The taps of a library entry at a host rate: decoded, then converted when the rate is
    // above the library's. loadTaps hands out a copy made once per entry and rate in this
    // process; makeTaps always computes them. Both run off the audio thread (they allocate).
    static bool loadTaps (int index, double sampleRate, std::array<float, numTaps>& taps,
                          ImpulseRateConverter& converter);
    static bool makeTaps (int index, double sampleRate, std::array<float, numTaps>& taps,
                          ImpulseRateConverter& converter);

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
    void convolvePiece (const RealFft& fft, float* samples, int n) noexcept;
    const RealFft* transformFor (int length) const noexcept;

    // Fixed lengths 2^10 ... 2^13, planned once so that common block sizes never plan.
    std::array<std::unique_ptr<RealFft>, 4> fixedTransforms;

    // Shared with the audio thread; guarded by the lock.
    juce::CriticalSection lock;
    Request pending;
    std::atomic<bool> impulseReady { false };
    bool historyClearPending = false;

    // Owned by the worker while impulseReady is false, read by processMono while it is true.
    std::unique_ptr<RealFft> generalTransform;
    FftBuffer spectrumH, inputFrame, outputFrame, spectrumX, spectrumY, history;
    int transformSize = 0;
    double builtSampleRate = 0.0;
    int loadedImpulse = -1;
    juce::uint32 handledSerial = 0;

    std::array<float, numTaps> impulseTaps {};
    ImpulseRateConverter rateConverter;
};
