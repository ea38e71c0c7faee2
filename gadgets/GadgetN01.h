#pragma once

#include "WideLoops.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/OnePoleFilter.h"

// "Deriv Idiviz": a stereo delay that only hard picking opens. An envelope of the dry
// signal drives a steep downward expander in front of the delay line; the repeats cross
// between the channels with inverted polarity and are darkened by a 3 kHz lowpass.
class GadgetN01 final : public WideLoops<GadgetN01>
{
public:
    GadgetN01();

    void reset() override;
    void updateInternals() override;

    static constexpr int bufferSize = 1 << 19;   // about 11.9 s at 44.1 kHz
    static constexpr int mask = bufferSize - 1;
    static constexpr int longestSyncedDelay = 524286;

    // Delay setting in samples for the current controls; a sample is read d + 1 samples
    // after it was written.
    int computeDelay (float tempoBpm) const;

    int getDelayValue() const noexcept { return delayValue; }

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN01>;

    std::array<float, bufferSize> leftBuffer {}, rightBuffer {};
    int readIndex = 0;
    int writeIndex = 0;
    int delayValue = 0;
    float feedback = 0.2f;
    float dryGain = 1.0f, wetGain = 1.0f;
    int newReadIndex = 0;
    dsp::OnePoleFilter toneLeft, toneRight;   // 3 kHz: each repeat is a little darker
    dsp::EnvelopeFollower envelope;
    dsp::ExpanderGain expander;
    dsp::OnePoleFilter gainSmoother;          // 20 Hz: the expander gain glides, never clicks
};
