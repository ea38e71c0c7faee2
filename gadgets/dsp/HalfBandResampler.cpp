/*
 * Doubles a block's sample rate into a work buffer and halves it back with a half-band filter made
 * of a centre tap and twelve odd taps. setInputLength sizes the buffer to twice the block,
 * upsample fills it, and downsample filters it back down. Each direction has its own seven-slot
 * ring for the centre tap and its own twelve-sample history; only the taps and the buffer are
 * shared.
 */
#include "HalfBandResampler.h"

#include <algorithm>

namespace dsp
{
// c1, c3, ... c23; the even taps other than the centre are zero.
const std::array<float, 12> HalfBandResampler::oddTaps {
    -0.00049278379f, 0.0051771482f, -0.016844185f, 0.040051341f, -0.090523891f, 0.31274536f,
    0.31274536f, -0.090523891f, 0.040051341f, -0.016844185f, 0.0051771482f, -0.00049278379f
};

HalfBandResampler::HalfBandResampler() = default;

void HalfBandResampler::setInputLength (int numInputSamples)
{
    // A negative count gives an empty buffer; the swap frees the old storage before the new one is
    // allocated.
    const auto length = (size_t) std::max (0, 2 * numInputSamples);
    if (length != work.size())
    {
        std::vector<float>().swap (work);
        work.assign (length, 0.0f);
    }
}

void HalfBandResampler::upsample (const float* input, int n) noexcept
{
    // Inputs beyond half the work buffer are dropped, so setInputLength must cover n first.
    const int limit = std::min (n, (int) work.size() / 2);

    for (int i = 0; i < limit; ++i)
    {
        const float x = input[i];
        ringUp[(size_t) indexUp] = x;
        indexUp = indexUp == 6 ? 0 : indexUp + 1;
        // The even phase is the centre tap alone: the input of six samples before.
        work[(size_t) (2 * i)] = 2.0f * centreTap * ringUp[(size_t) indexUp];

        for (size_t k = 11; k > 0; --k)
            historyUp[k] = historyUp[k - 1];
        historyUp[0] = x;

        float sum = 0.0f;
        for (size_t k = 0; k < 12; ++k)
            sum += oddTaps[k] * historyUp[k];
        // Inserting a zero between inputs halves the gain, which the factor 2 makes up.
        work[(size_t) (2 * i + 1)] = 2.0f * sum;
    }
}

void HalfBandResampler::downsample (float* output, int n) noexcept
{
    const auto length = work.size();

    for (int j = 0; j < n; ++j)
    {
        const auto even = (size_t) (2 * j);
        // Pairs past the end of the work buffer read as zero.
        const float xe = even < length ? work[even] : 0.0f;
        ringDown[(size_t) indexDown] = xe;
        indexDown = indexDown == 6 ? 0 : indexDown + 1;
        // The accumulator holds the previous pair's odd-phase sum, so that path comes out one
        // output late.
        output[j] = centreTap * ringDown[(size_t) indexDown] + accumulator;

        for (size_t k = 11; k > 0; --k)
            historyDown[k] = historyDown[k - 1];
        historyDown[0] = even + 1 < length ? work[even + 1] : 0.0f;

        float sum = 0.0f;
        for (size_t k = 0; k < 12; ++k)
            sum += oddTaps[k] * historyDown[k];
        accumulator = sum;
    }
}

void HalfBandResampler::reset() noexcept
{
    std::fill (work.begin(), work.end(), 0.0f);
    ringUp.fill (0.0f);
    ringDown.fill (0.0f);
    historyUp.fill (0.0f);
    historyDown.fill (0.0f);
    indexUp = indexDown = 0;
    accumulator = 0.0f;
}
} // namespace dsp
