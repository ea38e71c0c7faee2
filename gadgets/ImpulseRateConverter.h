#pragma once

#include "dsp/HalfBandResampler.h"

#include <array>
#include <vector>

// Turns the first taps of an impulse recorded at the library rate into a fixed number of
// taps at a higher host rate. An exact doubling runs through the half-band upsampler (its
// 12-sample group delay stays in the result); any other ratio uses a high-quality
// band-limited resampler. Runs on the convolution engine's worker only: it allocates.
class ImpulseRateConverter
{
public:
    static constexpr int outputCount = 896;

    ImpulseRateConverter() = default;
    ~ImpulseRateConverter();

    ImpulseRateConverter (const ImpulseRateConverter&) = delete;
    ImpulseRateConverter& operator= (const ImpulseRateConverter&) = delete;

    void configure (double sourceRate, double targetRate, int inputCount);
    void clearState();

    // inputCount samples in, outputCount samples out. Positions the resampler does not
    // deliver are 0.
    void convert (const float* input, float* output);

    bool isDoubling() const noexcept { return doubling; }

private:
    void openResampler();
    void closeResampler();

    double sourceRate = 44100.0;
    double targetRate = 44100.0;
    double ratio = 1.0;
    int inputCount = 0;
    bool doubling = false;

    dsp::HalfBandResampler halfBand;

    void* resampler = nullptr;       // set up for exactly `ratio`
    double resamplerRatio = 0.0;
    bool resamplerFresh = false;     // nothing has passed through it since it was opened
    std::vector<float> inputCopy;
    std::array<float, outputCount> outputArea {};
};
