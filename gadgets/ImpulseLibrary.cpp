#include "ImpulseLibrary.h"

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
const char* const libraryNames[ImpulseLibrary::numImpulses] = {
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
    std::map<std::pair<int, double>, std::array<float, ImpulseLibrary::numTaps>> entries;
};

TapCache& tapCache()
{
    static TapCache cache;
    return cache;
}

} // namespace

bool ImpulseLibrary::makeTaps (int index, double sampleRate, Taps& taps, ImpulseRateConverter& converter)
{
    if (! decode (index, taps))
        return false;

    if (sampleRate > libraryRate)
    {
        const int count = std::max (1, (int) std::floor (896.0f / ((float) sampleRate / 44100.0f)));
        Taps converted {};
        converter.configure (libraryRate, sampleRate, count);
        converter.clearState();
        converter.convert (taps.data(), converted.data());
        taps = converted;
    }
    return true;
}

bool ImpulseLibrary::loadTaps (int index, double sampleRate, Taps& taps, ImpulseRateConverter& converter)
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

const void* ImpulseLibrary::getEntry (int index, int& numBytes) noexcept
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

bool ImpulseLibrary::decode (int index, Taps& taps)
{
    taps.fill (0.0f);

    int numBytes = 0;
    const void* data = getEntry (index, numBytes);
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
