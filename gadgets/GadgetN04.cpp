#include "GadgetN04.h"
#include "WideLoopsBuild.h"

#include "dsp/CornerLimit.h"
#include "dsp/simd/Float4.h"

GadgetN04::GadgetN04()
    : WideLoops ("Zed Iveridi", 3, 3, { "Amount", "Down", "Filter", "" }, { 0.0f, 0.0f, 1.0f, 0.5f })
{
    description = "Zed Iveridi is an attempt to get the most ugly / distorted / crushed / destroyed sound you can "
                  "get from an effect for electric guitar. I think it does a good job here. Think about resonant "
                  "filters and bitcrusher effects.";
}

float GadgetN04::quantise (float x, int shift) noexcept
{
    // An arithmetic right shift followed by a multiply clears the low bits the way a left
    // shift would, without shifting a negative value left.
    const int truncated = (int) (x * (float) fullScale);
    return (float) ((truncated >> shift) * (1 << shift)) / (float) fullScale;
}

// A low corner at a high rate charges its states from silence far below the flush threshold
// (the gain into them is about (pi fc / fs)^2). Flushing them while a signal still comes in
// would pin the filter at zero when the host sends very short blocks, so a channel's states
// are flushed only once its input has gone quiet, which is when a tail can turn denormal.
void GadgetN04::flushWhenQuiet (float lastInput, float& s1, float& s2) noexcept
{
    const double x = lastInput;
    if (x >= -1.0e-8 && x <= 1.0e-8)
    {
        dsp::flushDenormal (s1);
        dsp::flushDenormal (s2);
    }
}

void GadgetN04::updateInternals()
{
    needsUpdate = false;

    const float d = 1.0f - control (0);
    amount = 1.0f - d * d;
    bitShift = (int) std::floor (14.0f * amount);
    shaperK = (float) ((2.0 * (double) amount) / (1.01 - (double) amount));
    holdLength = (int) std::floor (49.0f * control (1)) + 1;

    // Second-order lowpass by the bilinear transform with a fixed resonance.
    const float rate = fs();
    const float cutoff = dsp::belowNyquist (dsp::logInterpolate (20.0f, 20000.0f, control (2)), rate);
    const float k = 1.0f / std::tan (cutoff * dsp::pi / rate);
    const float norm = 1.0f / (1.0f + inverseQ * k + k * k);
    b0 = b2 = norm;
    b1 = 2.0f * norm;
    a1 = (2.0f - 2.0f * k * k) * norm;
    a2 = (1.0f - inverseQ * k + k * k) * norm;
}

void GadgetN04::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    const auto lowpass = [this] (float x, float& s1, float& s2)
    {
        const float y = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        return y;
    };

    if (n <= 0)
        return;

    const float lastInLeft = left[n - 1];
    const float lastInRight = right[n - 1];

    for (int i = 0; i < n; ++i)
    {
        left[i] = lowpass (left[i], leftS1, leftS2);
        right[i] = lowpass (right[i], rightS1, rightS2);
    }

    flushWhenQuiet (lastInLeft, leftS1, leftS2);
    flushWhenQuiet (lastInRight, rightS1, rightS2);

    // The slot has already applied its input gain; the crusher applies it once more before
    // clipping, so the INPUT knob pushes the signal hard into full scale.
    const float g = inputGain;
    const auto clip = [] (float x) { return x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x); };
    const bool shaping = amount > 0.0f;

    // Without bit reduction or hold every sample stands alone: clipped, and shaped when the
    // knob is up, four at a time. The same operations give the same samples.
    int i = 0;
    if (bitShift == 0 && holdLength == 1)
    {
        using dsp::Float4;
        const Float4 gain = Float4::fill (g), one = Float4::fill (1.0f), minusOne = Float4::fill (-1.0f);
        const Float4 k = Float4::fill (shaperK), kPlusOne = Float4::fill (shaperK + 1.0f);
        for (; i + 4 <= n; i += 4)
        {
            for (float* channel : { left, right })
            {
                Float4 y = dsp::lowerOf (dsp::higherOf (gain * Float4::load (channel + i), minusOne), one);
                if (shaping)
                    y = kPlusOne * y / (k * dsp::magnitude (y) + one);
                y.store (channel + i);
            }
        }
        if (i > 0)
        {
            outLeft = left[i - 1];
            outRight = right[i - 1];
            holdCounter = 0;
        }
    }

    for (; i < n; ++i)
    {
        const float xL = clip (g * left[i]);
        const float xR = clip (g * right[i]);
        float yL = xL, yR = xR;

        if (bitShift > 0)
        {
            // New values are taken only every bitShift + 1 samples: coarser bits, coarser time.
            if (++crushCounter > bitShift)
            {
                crushCounter = 0;
                heldLeft = quantise (xL, bitShift);
                heldRight = quantise (xR, bitShift);
            }
            yL = heldLeft;
            yR = heldRight;
            if (shaping)
            {
                yL = shape (yL, shaperK);
                yR = shape (yR, shaperK);
            }
        }

        if (shaping)
        {
            yL = shape (yL, shaperK);
            yR = shape (yR, shaperK);
        }

        if (++holdCounter >= holdLength)
        {
            outLeft = yL;
            outRight = yR;
            holdCounter = 0;
        }

        left[i] = outLeft;
        right[i] = outRight;
    }
}

void GadgetN04::reset()
{
    crushCounter = 0;
    heldLeft = heldRight = 0.0f;
    holdCounter = 0;
    outLeft = outRight = 0.0f;
    leftS1 = leftS2 = rightS1 = rightS2 = 0.0f;
}

template class WideLoops<GadgetN04>;
