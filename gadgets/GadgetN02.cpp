#include "GadgetN02.h"
#include "dsp/CornerLimit.h"

GadgetN02::GadgetN02()
    : Gadgets ("Rozur Arizoz", 1, 3, { "Amount", "Rate", "Feedback", "" }, { 0.5f, 0.5f, 0.5f, 0.5f })
{
    description = "Rozur Arizoz is a six-stage phaser made for strange, swirling guitar sounds, the kind a few "
                  "very inventive players turned into their signature. Amount sets how far it sweeps and Rate how "
                  "fast, as on any phaser. Then turn up the feedback: that is where things become interesting.";
}

void GadgetN02::updateInternals()
{
    needsUpdate = false;
    feedback = control (2) * 0.8f;
    rate = dsp::knobToRate (control (1));
    amount = control (0);
    dryGain = wetGain = 0.5f;
}

// All six corners move by the same factor, 10^-amount .. 10^amount, so the notches keep
// their spacing on a log scale while they sweep.
void GadgetN02::sweepChain (Chain& chain, float theta) const noexcept
{
    const float rateHz = fs();
    const float multiplier = std::pow (10.0f, dsp::Lfo::triangle (theta) * amount);

    for (int k = 0; k < numStages; ++k)
    {
        float corner = baseCorners[(size_t) k] * multiplier;
        if (k == numStages - 1 && corner > topCornerLimit)
            corner = topCornerLimit;

        chain[(size_t) k].setAllpass (dsp::OnePoleFilter::prewarp (dsp::belowNyquist (corner, rateHz) * dsp::pi, rateHz));
    }
}

float GadgetN02::runChain (Chain& chain, float x) noexcept
{
    for (auto& stage : chain)
        x = stage.processSample (x);
    return x;
}

void GadgetN02::process (float* left, float* right, int n, float)
{
    if (! beginBlock())
        return;

    lfoLeft.beginBlock (rate, sampleRate);
    lfoRight.beginBlock (rate, sampleRate);

    for (int i = 0; i < n; ++i)
    {
        // The wrap test runs every sample, so even a block spanning many oscillator periods
        // keeps the argument inside one period.
        const float thetaLeft = lfoLeft.argument (i);
        const float thetaRight = lfoRight.argument (i);

        // The sweep is refreshed every eighth sample, counted across blocks.
        if (coefficientCounter >= refreshInterval)
        {
            coefficientCounter = 0;
            sweepChain (chainLeft, thetaLeft);
            sweepChain (chainRight, thetaRight);
        }
        ++coefficientCounter;

        // The dry half is the chain input, already carrying the feedback.
        const float uL = left[i] + feedback * lastOutLeft;
        const float yL = runChain (chainLeft, uL);
        lastOutLeft = yL;
        left[i] = uL * dryGain + yL * wetGain;

        const float uR = right[i] + feedback * lastOutRight;
        const float yR = runChain (chainRight, uR);
        lastOutRight = yR;
        right[i] = uR * dryGain + yR * wetGain;
    }

    lfoLeft.endBlock (n);
    lfoRight.endBlock (n);

    for (auto& stage : chainLeft)
        stage.flush();
    for (auto& stage : chainRight)
        stage.flush();
    dsp::flushDenormal (lastOutLeft);
    dsp::flushDenormal (lastOutRight);
}

void GadgetN02::reset()
{
    coefficientCounter = refreshInterval;   // the first sample computes the coefficients
    lfoLeft.reset();
    lfoRight.reset();
    lastOutLeft = lastOutRight = 0.0f;
    for (auto& stage : chainLeft)
        stage.reset();
    for (auto& stage : chainRight)
        stage.reset();
}
