#pragma once

#include "WideLoops.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/ToneControl.h"

// "Zoruduvodo": a controlled-feedback generator. Each channel's output runs back through a
// short delay line into an arctangent soft clipper, so the loop howls at a pitch set by the
// delay. A downward expander on the playing level lets the feedback grow in only while a
// note decays below the threshold; a one-knob tone control shapes what enters the loop.
class GadgetN05 final : public WideLoops<GadgetN05>
{
public:
    GadgetN05();

    void reset() override;
    void updateInternals() override;

    static constexpr int bufferSize = 2048;
    static constexpr int mask = bufferSize - 1;

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN05>;

    // The passes over a stretch of the block, in their order.
    struct Stretch;
    bool follow (const float* left, const float* right, int length, float inverseDrive, Stretch& s) noexcept;
    void feedbackAmounts (int length, Stretch& s) noexcept;
    void feedbackLoop (float* left, float* right, int length, float drive, Stretch& s) noexcept;

    dsp::ToneControl toneLeft, toneRight;
    float feedAmount = 0.0f;
    std::array<float, bufferSize> leftBuffer {}, rightBuffer {};   // running forward
    int writeIndex = 0;
    float delayTarget = 8.0f;                                       // samples
    dsp::EnvelopeFollower envelope;                                 // power form
    dsp::ExpanderGain expander;
    dsp::OnePoleFilter gainSmoother;                                // 20 Hz: the loop opens gently
    bool feedbackActive = false;
    dsp::OnePoleFilter delaySmoother;                               // 20 Hz: the pitch glides
};
