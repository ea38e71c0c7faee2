#include "TubeStage.h"

#include <cmath>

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
    const float fs = (float) sampleRate;
    const float invFs = 1.0f / fs;
    const float t = std::tan (94.24778f / fs);   // 30 Hz coupling high-pass
    const float d0 = 1.0f / (t + 1.0f);
    const float hpA = (t - 1.0f) * d0;
    const float hpB = d0;
    const float hpC = -d0;
    setDrive (drive);

    constexpr float a = 0.001f;
    constexpr float K = 100000.0f;
    constexpr float supply = 300.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];

        // One midpoint step of dV/dt = K (s - a V) for the cathode.
        const float s = plateCurrent + gridCurrent;
        const float m = a * (cathodeVoltage + 0.5f * K * invFs * (s - a * cathodeVoltage));
        const float vNew = cathodeVoltage + K * invFs * (s - m);

        const float u = x * preGain - vNew;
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

        const float y = p * hpB + couplingState;
        couplingState = p * hpC - y * hpA;

        samples[i] = y * 0.005f * postGain;
        cathodeVoltage = vNew;
    }
}
