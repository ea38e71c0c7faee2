#pragma once

#include "WideLoops.h"

// "Vaduzavadura RA": amplifier tone stack: the third-order analog network of bass, middle and
// treble potentiometers, brought to the sample rate by the bilinear transform.
class GadgetN12 final : public WideLoops<GadgetN12>
{
public:
    GadgetN12();

    void reset() override;
    void updateInternals() override;

    // Fixed make-up gain: brings the stack's loss at the middle settings back near unity.
    static constexpr float outputGain = 0.99f / 0.3528484f;

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN12>;

    void keepSlowestPoleInside (float intendedSum) noexcept;

    struct Channel
    {
        float previousInput = 0.0f;
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
    };

    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, c0 = 0.0f, c1 = 0.0f, c2 = 0.0f;
    float gain = outputGain;
    Channel channelL, channelR;
};
