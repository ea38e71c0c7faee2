#pragma once

#include "WideLoops.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/SweepEnvelope.h"
#include "dsp/Lfo.h"
#include "dsp/SweepPosition.h"

// "Vozid Ezuzo Zoved": three resonant band-pass filters in parallel glide between two
// vowel-like formant sets; their position follows a knob, a sine oscillator and the playing
// level, like an envelope-driven wah. Only the band-pass outputs are heard, no dry signal.
class GadgetN07 final : public WideLoops<GadgetN07>
{
public:
    GadgetN07();

    void reset() override;
    void updateInternals() override;

    static constexpr int numFormants = 3;

    // Formants are kept below this fraction of the sample rate; at host rates of 22.05 kHz
    // and above every formant already lies below it, so the limit only acts at lower rates,
    // where a frequency past half the rate would make the prewarp tangent fold over.
    static constexpr float highestFormantRatio = 0.45f;

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN07>;

    std::array<float, numFormants> g {}, k {}, h {};
    std::array<float, numFormants> leftA {}, leftB {}, rightA {}, rightB {};
    std::array<float, numFormants> startFormant { 250.0f, 3340.0f, 4340.0f };
    std::array<float, numFormants> endFormant { 2950.0f, 350.0f, 600.0f };
    std::array<float, numFormants> logStart {}, logSpan {};   // the same logarithms every sample
    float basePosition = 0.0f;
    dsp::SweepPosition sweep;
    float lfoRate = 0.1f;
    dsp::Lfo lfo;
    dsp::EnvelopeFollower envelope;   // RMS form
};
