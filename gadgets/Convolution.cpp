#include "Convolution.h"

#include <juce_audio_formats/juce_audio_formats.h>

#if FRETWERK_HAS_RESOURCES
 #include "FretwerkResources.h"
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

Convolution::Convolution()
    : juce::Thread (juce::String())
{
    for (size_t i = 0; i < fixedTransforms.size(); ++i)
        fixedTransforms[i] = std::make_unique<RealFft> (1024 << i);
}

Convolution::~Convolution()
{
    // The worker checks between its steps whether to stop; a load in progress therefore
    // ends quickly, and only a worker stuck for a second is ended by force.
    signalThreadShouldExit();
    notify();
    stopThread (1000);
}

int Convolution::transformLength (int blockSize) noexcept
{
    // A host that reports no block size still gets the shortest transform.
    const int b = std::max (1, blockSize);
    return (int) std::pow (2.0, std::ceil (std::log ((double) (b + numTaps - 1)) / std::log (2.0)));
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

int Convolution::getTransformLength() const noexcept
{
    const juce::ScopedLock sl (lock);
    return transformSize;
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

void Convolution::clearHistory() noexcept
{
    const juce::ScopedLock sl (lock);
    if (impulseReady.load (std::memory_order_relaxed))
    {
        history.clear();
        inputFrame.clear();
        historyClearPending = false;
    }
    else
    {
        // The worker may be rebuilding the arrays; they are cleared before the next
        // convolved block instead, so a reset never depends on how far a load has got.
        historyClearPending = true;
    }
}

const RealFft* Convolution::transformFor (int length) const noexcept
{
    for (auto& fft : fixedTransforms)
        if (fft->getLength() == length)
            return fft.get();
    return generalTransform.get();
}

void Convolution::processMono (float* samples, int numSamples) noexcept
{
    const juce::ScopedLock sl (lock);

    if (! impulseReady.load (std::memory_order_relaxed))
        return;

    if (historyClearPending)
    {
        history.clear();
        inputFrame.clear();
        historyClearPending = false;
    }

    const RealFft* fft = transformFor (transformSize);

    // A frame holds the 895 samples of history and at most N - 895 new ones; a longer block
    // than the one requested is convolved in pieces, which gives the same result.
    const int capacity = transformSize - historyLength;
    while (numSamples > 0)
    {
        const int n = std::min (numSamples, capacity);
        convolvePiece (*fft, samples, n);
        samples += n;
        numSamples -= n;
    }
}

void Convolution::convolvePiece (const RealFft& fft, float* samples, int n) noexcept
{
    const int size = transformSize;
    const int half = size / 2;
    float* frame = inputFrame.data();

    std::copy (history.data(), history.data() + historyLength, frame);
    std::copy (samples, samples + n, frame + historyLength);
    // Frame entries beyond 895 + n hold zeros or older samples; the circular wrap of the
    // product only reaches outputs below 895, which are thrown away.
    std::copy (frame + n, frame + n + historyLength, history.data());

    fft.forward (frame, spectrumX.data());

    const float* h = spectrumH.data();
    const float* x = spectrumX.data();
    float* y = spectrumY.data();
    y[0] = h[0] * x[0];
    y[half] = h[half] * x[half];
    for (int k = 1; k < half; ++k)
    {
        y[k] = h[k] * x[k] - h[half + k] * x[half + k];
        y[half + k] = h[k] * x[half + k] + h[half + k] * x[k];
    }

    fft.inverse (y, outputFrame.data());

    const float scale = (float) (1.0 / size);
    const float* out = outputFrame.data() + historyLength;
    for (int i = 0; i < n; ++i)
        samples[i] = out[i] * scale;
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
    const int newSize = transformLength (request.blockSize);

    if (request.index == loadedImpulse && generalTransform != nullptr
        && builtSampleRate == request.sampleRate && newSize == transformSize)
        return LoadResult::ready;

    if (threadShouldExit())
        return LoadResult::stopped;

    if (! loadTaps (request.index, request.sampleRate, impulseTaps, rateConverter))
        return LoadResult::failed;

    if (threadShouldExit())
        return LoadResult::stopped;

    // Rebuild: fresh, zeroed arrays cut off the tail of whatever played before.
    loadedImpulse = -1;
    builtSampleRate = request.sampleRate;
    if (newSize != transformSize || generalTransform == nullptr)
    {
        generalTransform.reset();
        transformSize = newSize;
        generalTransform = std::make_unique<RealFft> (transformSize);
        spectrumH = FftBuffer (transformSize);
        inputFrame = FftBuffer (transformSize);
        outputFrame = FftBuffer (transformSize);
        spectrumX = FftBuffer (transformSize);
        spectrumY = FftBuffer (transformSize);
        history = FftBuffer (transformSize);
    }
    else
    {
        history.clear();
        inputFrame.clear();
    }

    if (threadShouldExit())
        return LoadResult::stopped;

    // Energy normalisation to a Euclidean norm of 0.5, whatever the file's level.
    FftBuffer scratch (transformSize);
    float energy = 0.0f;
    for (float t : impulseTaps)
        energy += t * t;
    if (energy > 0.0f)
    {
        const float gain = 0.5f / std::sqrt (energy);
        for (auto& t : impulseTaps)
            t *= gain;
    }
    std::copy (impulseTaps.begin(), impulseTaps.end(), scratch.data());

    {
        const RealFft transform (transformSize);
        transform.forward (scratch.data(), spectrumH.data());
    }

    loadedImpulse = request.index;
    return LoadResult::ready;
}
