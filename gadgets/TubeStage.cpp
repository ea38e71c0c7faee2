#include "TubeStage.h"

#include <cmath>

namespace
{
// Coefficients that hold for a whole block.
struct BlockCoefficients
{
    float invFs, hpA, hpB, hpC, preGain, postGain;
};

BlockCoefficients beginBlock (TubeStage& stage)
{
    const float fs = (float) stage.sampleRate;
    const float t = std::tan (94.24778f / fs);   // 30 Hz coupling high-pass
    const float d0 = 1.0f / (t + 1.0f);
    stage.setDrive (stage.drive);
    return { 1.0f / fs, (t - 1.0f) * d0, d0, -d0, stage.preGain, stage.postGain };
}

// The recursion state of one channel, held in locals across a block so that the compiler
// keeps it in registers.
struct ChannelState
{
    float cathodeVoltage, plateCurrent, gridCurrent, couplingState;

    explicit ChannelState (const TubeStage& s)
        : cathodeVoltage (s.cathodeVoltage), plateCurrent (s.plateCurrent),
          gridCurrent (s.gridCurrent), couplingState (s.couplingState) {}

    void storeTo (TubeStage& s) const
    {
        s.cathodeVoltage = cathodeVoltage;
        s.plateCurrent = plateCurrent;
        s.gridCurrent = gridCurrent;
        s.couplingState = couplingState;
    }

    // One sample. Each step feeds the next through the cathode and the two currents, so a
    // sample costs the latency of this whole chain of dependent operations.
    float step (float x, const BlockCoefficients& k) noexcept
    {
        constexpr float a = 0.001f;
        constexpr float K = 100000.0f;
        constexpr float supply = 300.0f;

        // One midpoint step of dV/dt = K (s - a V) for the cathode.
        const float s = plateCurrent + gridCurrent;
        const float m = a * (cathodeVoltage + 0.5f * K * k.invFs * (s - a * cathodeVoltage));
        const float vNew = cathodeVoltage + K * k.invFs * (s - m);

        const float u = x * k.preGain - vNew;
        const float d = u + 1.5f;
        const float e = std::abs (d);
        const float f = (e + 3.0f) * e + 6.0f;
        float p = 200.0f - (f * d / (f * e + 12.0f)) * 100.0f;
        if (u > 0.0f)
            p = p * (1.0f - 0.006f * u);

        float c;
        if ((double) u <= -0.251096833179776)
            c = u;
        else
            c = u * u * u * (8.42395e-6f - 9.449697e-12f * (u * u * u)) + 0.02942225f * u
                - 0.22971919f - 0.0006697137f * (u * u);

        plateCurrent = (supply - p) * 1e-5f;
        gridCurrent = (u - c) * 5e-6f;

        const float y = p * k.hpB + couplingState;
        couplingState = p * k.hpC - y * k.hpA;

        cathodeVoltage = vNew;
        return y * 0.005f * k.postGain;
    }
};
} // namespace

TubeStage::TubeStage()
{
    setDrive (10.0f);
}

void TubeStage::setDrive (float driveDb)
{
    drive = driveDb;
    preGain = std::pow (10.0f, drive / 20.0f);
    postGain = std::pow (10.0f, (12.0f - drive) / 20.0f);
    if (postGain < 1.0f)
        postGain = 1.0f;
}

void TubeStage::reset()
{
    cathodeVoltage = restCathodeVoltage;
    plateCurrent = restPlateCurrent;
    gridCurrent = restGridCurrent;
    couplingState = restCouplingState;
}

void TubeStage::process (float* samples, int numSamples)
{
    const auto k = beginBlock (*this);
    ChannelState state (*this);

    for (int i = 0; i < numSamples; ++i)
        samples[i] = state.step (samples[i], k);

    state.storeTo (*this);
}

void TubeStage::processPair (TubeStage& leftStage, TubeStage& rightStage, float* left, float* right, int numSamples)
{
    if (left == right)
    {
        // One buffer for both: the right stage works on the left stage's output.
        leftStage.process (left, numSamples);
        rightStage.process (right, numSamples);
        return;
    }

    const auto kL = beginBlock (leftStage);
    const auto kR = beginBlock (rightStage);
    ChannelState stateL (leftStage), stateR (rightStage);

    // The two channels are independent chains; interleaved, the processor works on one
    // while the other waits for its results. Each channel's arithmetic is that of process().
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = stateL.step (left[i], kL);
        right[i] = stateR.step (right[i], kR);
    }

    stateL.storeTo (leftStage);
    stateR.storeTo (rightStage);
}
