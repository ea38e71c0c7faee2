#pragma once

#include <array>
#include <vector>

namespace dsp
{
// Factor-two up- and downsampler around one 25-tap half-band lowpass, in polyphase form.
// Each direction delays by 12 samples of the higher rate (6 of the lower one).
class HalfBandResampler
{
public:
    HalfBandResampler();

    // Sizes the work buffer for n input samples per block (2n at the higher rate). This is
    // the only call that allocates; the convolution engine makes it while loading an impulse.
    void setInputLength (int numInputSamples);

    // n input samples into 2n samples of the work buffer.
    void upsample (const float* input, int numInputSamples) noexcept;

    // The work buffer back into n output samples; samples beyond the buffer read as zero.
    void downsample (float* output, int numOutputSamples) noexcept;

    float* getWorkBuffer() noexcept             { return work.data(); }
    int getWorkBufferLength() const noexcept    { return (int) work.size(); }

    void reset() noexcept;

    static constexpr float centreTap = 0.49977398f;
    static const std::array<float, 12> oddTaps;

private:
    std::vector<float> work;

    std::array<float, 7> ringUp {}, ringDown {};
    int indexUp = 0, indexDown = 0;
    std::array<float, 12> historyUp {}, historyDown {};
    float accumulator = 0.0f;
};
} // namespace dsp
