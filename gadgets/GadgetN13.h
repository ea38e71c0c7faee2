#pragma once

#include "WideLoops.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/StateVariableFilter.h"

// "Dazari Rovazi": rotating-speaker model. A crossover splits the sound into a drum (bass) and
// a horn (treble) band; each band is read from a short delay line at two points that a rotor
// moves in opposite directions (Doppler) and weights with the same rotor (amplitude). The drum
// follows speed changes slowly, the horn quickly, so switching speed spins them up unevenly.
class GadgetN13 final : public WideLoops<GadgetN13>
{
public:
    GadgetN13();

    void reset() override;
    void updateInternals() override;

    // Current rotor speeds in Hz (after their speed smoothers), as of the last processed sample.
    float getBassRotorSpeed() const noexcept   { return bassSpeed; }
    float getTrebleRotorSpeed() const noexcept { return trebleSpeed; }

    // Rotor start angles come from this generator at each reset; a fixed seed makes two
    // instances start alike.
    void seedRotorAngles (juce::int64 seed) noexcept { angleRandom.setSeed (seed); }

    static constexpr int bufferSize = 4096;
    static constexpr int mask = bufferSize - 1;

private:
    void render (float* left, float* right, int n, float tempoBpm) noexcept override;
    friend class WideLoops<GadgetN13>;

    // The stages of render.
    struct RotorSpin;
    void spinRotors (int count, float* bassAngle, float* trebleAngle, RotorSpin& spin) noexcept;
    void planTaps (int count, const float* bassRotor, const float* trebleRotor, dsp::OnePole<dsp::Float4>& delays,
                   dsp::OnePole<dsp::Float4>& gains, float* weight, float* gain, int* index) const noexcept;
    dsp::Float4 readTaps (const int* nearAt, dsp::Float4 weights, dsp::Float4& memory) const noexcept;
    void writeBands (float bass, float treble) noexcept;

    // One spare cell after the last repeats cell 0, so a read at the last cell finds its
    // neighbour right behind it and both come in one load.
    std::array<float, bufferSize + 1> bassBuffer {}, trebleBuffer {};
    int writeIndex = mask;
    float dryGain = 0.0f, wetGain = 1.0f;
    float targetRate = 0.0f, trebleTargetRate = 0.1f;
    float minDelay = 300.0f, maxDelay = 322.0f;
    float bassPhase = 0.0f, treblePhase = 0.0f;

    // 40 Hz: read positions and rotor gains glide, so the rotor never clicks.
    std::array<dsp::OnePoleFilter, 4> delaySmoothers;    // bass 1, bass 2, treble 1, treble 2
    std::array<dsp::OnePoleFilter, 4> gainSmoothers;     // bass 1, treble 1, bass 2, treble 2
    std::array<float, 4> interpolatorMemories {};        // bass 1, bass 2, treble 1, treble 2

    dsp::StateVariableFilter crossoverLow { dsp::StateVariableFilter::lowpass4 };
    dsp::StateVariableFilter crossoverHigh { dsp::StateVariableFilter::highpass4 };

    dsp::OnePoleFilter bassRateSmoother;     // 2 Hz: the heavy drum takes its time
    dsp::OnePoleFilter trebleRateSmoother;   // 10 Hz: the light horn follows five times faster

    juce::Random angleRandom;
    float bassSpeed = 0.0f, trebleSpeed = 0.0f;
};
