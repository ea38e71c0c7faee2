#pragma once

#include "ImpulseRateConverter.h"

#include <array>

// The built-in library of short impulse responses that the convolving pedals play through:
// the embedded WAV files, decoded to 896 taps with the peak at 0.15, converted to the host
// rate above the library's 44.1 kHz, and kept once per entry and rate for the whole process.
// Everything here runs off the audio thread (it decodes and allocates).
class ImpulseLibrary
{
public:
    static constexpr int numTaps = 896;
    static constexpr int numImpulses = 9;
    static constexpr double libraryRate = 44100.0;
    using Taps = std::array<float, numTaps>;

    // The embedded WAV bytes of an entry (an index outside the library selects entry 0), or
    // nullptr when the plug-in was built without its impulses.
    static const void* getEntry (int index, int& numBytes) noexcept;

    // Reads the first 896 frames of an entry, scaled so the peak is 0.15. Returns false when
    // the entry cannot be decoded.
    static bool decode (int index, Taps& taps);

    // The taps of an entry at a host rate: decoded, then converted when the rate is above the
    // library's. loadTaps hands out a copy made once per entry and rate in this process;
    // makeTaps always computes them.
    static bool loadTaps (int index, double sampleRate, Taps& taps, ImpulseRateConverter& converter);
    static bool makeTaps (int index, double sampleRate, Taps& taps, ImpulseRateConverter& converter);
};
