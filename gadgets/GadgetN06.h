#pragma once

#include "WideLoops.h"
#include "dsp/SweepEnvelope.h"
#include "dsp/Lfo.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/SweepPosition.h"

// "Rureroveza": a stereo comb filter whose delay (8 to 4095 samples) is set by a knob and
// moved by a sine oscillator and by the playing level. Below the middle of its feedback
// knob it is a feedforward comb, above it a feedback comb.
class GadgetN06 final : public WideLoops<GadgetN06>
{
public:
    GadgetN06();

    void reset() override;
    void updateInternals() override;

    static constexpr int bufferSize = 4096;   // power of two: indexes wrap with a mask
    static constexpr int mask = bufferSize - 1;

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN06>;

    std::array<float, bufferSize> leftBuffer {}, rightBuffer {};   // running backward
    int writeIndex = 0;
    float combKnob = 0.5f;
    float basePosition = 0.5f;
    dsp::OnePoleFilter delaySmoother;   // 10 Hz: the delay glides instead of jumping
    dsp::SweepPosition sweep;
    float lfoRate = 0.005f;
    dsp::Lfo lfo;
    dsp::EnvelopeFollower envelope;     // RMS form
};
