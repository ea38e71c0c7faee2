#include "ImpulseRateConverter.h"

#include <libresample.h>

#include <algorithm>

ImpulseRateConverter::~ImpulseRateConverter()
{
    closeResampler();
}

void ImpulseRateConverter::configure (double newSourceRate, double newTargetRate, int newInputCount)
{
    sourceRate = newSourceRate;
    targetRate = newTargetRate;
    inputCount = std::max (0, newInputCount);
    ratio = targetRate / sourceRate;
    doubling = targetRate == 2.0 * sourceRate;

    if (doubling)
    {
        halfBand.setInputLength (inputCount);
        return;
    }

    // A converter left over from another ratio would stretch the impulse by the wrong
    // amount, so every ratio change opens a new one.
    if (resampler == nullptr || resamplerRatio != ratio)
        openResampler();
}

void ImpulseRateConverter::clearState()
{
    if (doubling)
        halfBand.reset();
    else if (! resamplerFresh)
        openResampler();   // the library has no reset: a new converter is the fresh state
}

void ImpulseRateConverter::convert (const float* input, float* output)
{
    std::fill (output, output + outputCount, 0.0f);

    if (doubling)
    {
        halfBand.upsample (input, inputCount);
        const int available = std::min (outputCount, halfBand.getWorkBufferLength());
        std::copy (halfBand.getWorkBuffer(), halfBand.getWorkBuffer() + available, output);
        return;
    }

    if (resampler == nullptr)
        return;

    // Without the last-block flag the resampler holds back the end of its input; what it
    // does not deliver stays 0.
    outputArea.fill (0.0f);
    inputCopy.assign (input, input + inputCount);
    int used = 0;
    resample_process (resampler, ratio, inputCopy.data(), inputCount, 0, &used, outputArea.data(), outputCount);
    resamplerFresh = false;
    std::copy (outputArea.begin(), outputArea.end(), output);
}

void ImpulseRateConverter::openResampler()
{
    closeResampler();
    resampler = resample_open (1, ratio, ratio);
    resamplerRatio = ratio;
    resamplerFresh = true;
}

void ImpulseRateConverter::closeResampler()
{
    if (resampler != nullptr)
        resample_close (resampler);
    resampler = nullptr;
    resamplerFresh = false;
}
