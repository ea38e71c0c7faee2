#include "GadgetN02.h"

#include "dsp/WideUnits.h"
#include "dsp/CornerLimit.h"
#include "dsp/DoubleKernels.h"

#include <algorithm>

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
// their spacing on a log scale while they sweep. Both chains are designed together: the
// twelve tangents are independent, so the loop over them runs several at once (the kernels
// are branch-free inline arithmetic, correctly rounded but for a rare unit in the last place).
void GadgetN02::sweepChains (float thetaLeft, float thetaRight) noexcept
{
    const float rateHz = fs();
    const float multipliers[2] { dsp::kernels::exp10 (dsp::Lfo::triangle (thetaLeft) * amount),
                                 dsp::kernels::exp10 (dsp::Lfo::triangle (thetaRight) * amount) };

    float angles[2 * numStages];
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < numStages; ++k)
        {
            float corner = baseCorners[(size_t) k] * multipliers[c];
            if (k == numStages - 1 && corner > topCornerLimit)
                corner = topCornerLimit;
            angles[c * numStages + k] = (dsp::belowNyquist (corner, rateHz) * dsp::pi) / rateHz;
        }

    float tangents[2 * numStages];
    for (int k = 0; k < 2 * numStages; ++k)
        tangents[k] = dsp::kernels::tan (angles[k]);

    for (int k = 0; k < numStages; ++k)
    {
        chainLeft[(size_t) k].setAllpass (tangents[k]);
        chainRight[(size_t) k].setAllpass (tangents[numStages + k]);
    }
}

// A stretch of samples that share one design: the coefficients stay in registers.
void GadgetN02::runStretch (float* left, float* right, int m) noexcept
{
    Chain l = chainLeft, r = chainRight;
    float lastL = lastOutLeft, lastR = lastOutRight;

    for (int i = 0; i < m; ++i)
    {
        // The dry half is the chain input, already carrying the feedback.
        const float uL = left[i] + feedback * lastL;
        const float uR = right[i] + feedback * lastR;
        float yL = uL, yR = uR;
        for (int k = 0; k < numStages; ++k)
        {
            yL = l[(size_t) k].processSample (yL);
            yR = r[(size_t) k].processSample (yR);
        }
        lastL = yL;
        lastR = yR;
        left[i] = uL * dryGain + yL * wetGain;
        right[i] = uR * dryGain + yR * wetGain;
    }

    chainLeft = l;
    chainRight = r;
    lastOutLeft = lastL;
    lastOutRight = lastR;
}

void GadgetN02::process (float* left, float* right, int n, float tempoBpm)
{
    if (dsp::wideUnits())
        renderWide (left, right, n, tempoBpm);
    else
        render (left, right, n, tempoBpm);
}

FRETWERK_WIDE_LOOPS void GadgetN02::renderWide (float* left, float* right, int n, float tempoBpm) noexcept
{
    render (left, right, n, tempoBpm);
}

void GadgetN02::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    lfoLeft.beginBlock (rate, sampleRate);
    lfoRight.beginBlock (rate, sampleRate);

    for (int i = 0; i < n;)
    {
        // The wrap test runs every sample, so even a block spanning many oscillator periods
        // keeps the argument inside one period.
        const float thetaLeft = lfoLeft.argument (i);
        const float thetaRight = lfoRight.argument (i);

        // The sweep is refreshed every eighth sample, counted across blocks.
        if (coefficientCounter >= refreshInterval)
        {
            coefficientCounter = 0;
            sweepChains (thetaLeft, thetaRight);
        }

        const int m = std::min (n - i, refreshInterval - coefficientCounter);
        for (int j = 1; j < m; ++j)
        {
            lfoLeft.argument (i + j);
            lfoRight.argument (i + j);
        }
        coefficientCounter += m;

        runStretch (left + i, right + i, m);
        i += m;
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
