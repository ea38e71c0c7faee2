#pragma once

#include "WideLoops.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/OnePoleFilter.h"

// "Zuzeza": rhythmic gate: a downward expander that a free-running oscillator switches on for
// the first half of each period and off for the second.
class GadgetN09 final : public WideLoops<GadgetN09>
{
public:
    GadgetN09();

    void reset() override;
    void updateInternals() override;

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN09>;

    dsp::EnvelopeFollower envelope;   // power form, 200 Hz detector and attack
    dsp::ExpanderGain expander;
    dsp::OnePoleFilter gainSmoother;  // 20 Hz: the chops have rounded edges, never clicks
    float rate = 1.0f;                // Hz
    float increment = 0.0f;           // radians per sample

    // The oscillator phase advances by one increment per sample, in double precision, so the
    // gate switches on the same samples however the host splits the audio into blocks.
    double phase = 0.0;
};
