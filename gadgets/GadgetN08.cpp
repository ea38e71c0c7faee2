#include "GadgetN08.h"

#include "dsp/CornerLimit.h"
#include "dsp/MoreKernels.h"
#include "dsp/RandomDraws.h"

#include <algorithm>
#include <cmath>

GadgetN08::GadgetN08()
    : Gadgets ("Dozoreradadod", 4, 3, { "Limit", "Flutter", "Hiss", "" }, { 0.5f, 0.0f, 0.0f, 0.5f })
{
    description = "Because everybody thinks the tape recorder emulation plug-ins are great, such an emulation had "
                  "to be added here. This gadget models as accurately as possible the only tape recorder I have at "
                  "home, a very old microcassette recorder, and I think it sounds very close to the original. You "
                  "can control the way it distorts sound with the limit knob, add some typical wow/flutter effect "
                  "as much as you want, or make it very noisy. Don't hesitate to push it very hard with the input "
                  "knob too.";
    random.setSeedRandomly();
}

void GadgetN08::prepare (double newSampleRate, int newBlockSize)
{
    Gadgets::prepare (newSampleRate, newBlockSize);
    engineL.requestImpulse (0, newSampleRate, newBlockSize);
    engineR.requestImpulse (0, newSampleRate, newBlockSize);
}

float GadgetN08::outputCompensation (float linearInputGain) noexcept
{
    return std::pow (10.0f, std::log10 (std::min (linearInputGain, 33.0f)) * -0.5f);
}

// Low shelf around 559 Hz whose response is gain^2 at DC and 1 at half the sample rate.
GadgetN08::Biquad GadgetN08::shelf (float gain, double fs) noexcept
{
    const float u = 1.0f / (float) std::tan (1757.5955810546875 / fs);
    const float uu = u * u;
    const float q = std::sqrt (gain) * std::sqrt (2.0f) * u;
    const float h = gain * uu;
    const float n = q + 1.0f + h;

    Biquad c;
    c.b0 = (q + gain + uu) * gain / n;
    c.b1 = (gain - uu) * (2.0f * gain) / n;
    c.b2 = (gain - q + uu) * gain / n;
    c.a1 = 2.0f * (1.0f - h) / n;
    c.a2 = (1.0f - q + h) / n;
    return c;
}

// Peak at centre / pi Hz with a gain of p^2 there.
GadgetN08::Biquad GadgetN08::peak (double centre, float p, double fs) noexcept
{
    const float d = 1.0f / (float) std::tan (centre / fs);
    const float dd = d * d;
    const float f = 2.0f * d / p + 1.0f + dd;

    Biquad c;
    c.b0 = (2.0f * p * d + 1.0f + dd) / f;
    c.b1 = c.a1 = (2.0f - 2.0f * dd) / f;
    c.b2 = (1.0f - 2.0f * p * d + dd) / f;
    c.a2 = (1.0f - 2.0f * d / p + dd) / f;
    return c;
}

void GadgetN08::updateInternals()
{
    needsUpdate = false;
    const float rate = fs();

    deEmphasis = shelf (std::pow (10.0f, 0.3f), sampleRate);    // +12 dB low shelf
    preEmphasis = shelf (std::pow (10.0f, -0.3f), sampleRate);  // -12 dB low shelf

    lowPeak = peak (314.1592712402344, std::pow (10.0f, 0.0625f), sampleRate);     // +2.5 dB at 100 Hz
    // At host rates below about 28.6 kHz, 14 kHz lies beyond the Nyquist frequency, where this
    // design turns unstable and the gadget fills with NaN; the peak then sits just below it.
    const float highCentre = dsp::belowNyquist (14000.0f, rate);
    highPeak = peak (highCentre < 14000.0f ? (double) (highCentre * dsp::pi) : 43982.296875,
                     std::pow (10.0f, 0.1125f), sampleRate);                             // +2.25 dB at 14 kHz

    envelope.attack = std::exp (-5235.988f / rate);     // 833.3 Hz
    envelope.release = std::exp (-209.43951f / rate);   // 33.3 Hz
    envelope.detector = std::exp (-314.15927f / rate);  // 50 Hz

    const float hiss = control (2);
    hissLevel = hiss == 0.0f ? 0.0f : std::pow (10.0f, (hiss * 50.0f - 100.0f) / 20.0f);

    const float depth = control (1);
    wowRate = depth * 0.3f + 0.6f;
    wowMin = 0.0f;
    wowMax = rate * 0.007f;
    flutterRate = depth * 3.0f + 22.0f;
    flutterMin = 0.0f;
    flutterMax = rate * 0.005f;

    const float t = std::tan (125.66371f / rate);   // 40 Hz
    wowSmoother.setLowpass (t);
    flutterSmoother.setLowpass (t);
}

float GadgetN08::readDelay (const std::array<float, bufferSize>& buffer, int writeIndex, float delay) noexcept
{
    const int k = (int) std::floor (delay);
    const float frac = delay - (float) k;
    return (1.0f - frac) * buffer[(size_t) ((writeIndex + k) & mask)]
         + frac * buffer[(size_t) ((writeIndex + k + 1) & mask)];
}

void GadgetN08::process (float* left, float* right, int n, float)
{
    if (! beginBlock())
        return;

    const float a = outputCompensation (inputGain);
    const float inverseA = 1.0f / a;
    flutterLfo.beginBlock (flutterRate, sampleRate);
    wowLfo.beginBlock (wowRate, sampleRate);

    const float limit = control (0);
    const float depth = control (1);
    // Exponent base of the limit law: at level 0 the cutoff reaches (Limit 0.5 + 0.25) 18 kHz.
    const float limitSlope = std::log10 (20000.0f / ((limit * 0.5f + 0.25f) * 2.0f * 9000.0f));
    const float rate = fs();
    const bool hiss = hissLevel > 0.0f;
    // Without depth each oscillator's value is multiplied by 0 and the smoothers see exactly
    // 0.5, so the sines are not needed (the jitter draws still are: they keep the noise
    // sequence where it would be).
    const bool modulated = depth != 0.0f;
    const int drawsPerSample = hiss ? 6 : 2;

    // The block is worked in stretches, one stage of the model at a time over the whole
    // stretch. Only the recursions (filters, pink noise, smoothers, delay lines, envelope)
    // run sample after sample; everything between them (noise shaping, saturation,
    // oscillators, limit law and the limit filter's design) runs in loops of plain inline
    // arithmetic that the compiler turns into vector code, with functions worked out in double
    // precision and rounded once to float (dsp::kernels). The generator's draws are made
    // inline in their order from the state of the gadget's Random.
    constexpr int stretch = 64;
    std::array<float, stretch> mL, mR, nL, nR, wow, flutter, zL, zR, env, wowArg, flutterArg, la1, lb;
    std::array<float, stretch * 6> draws;
    std::array<std::array<float, stretch>, 4> hissDraws;
    dsp::RandomDraws generator (random.getSeed());

    for (int start = 0; start < n; start += stretch)
    {
        const int count = std::min (stretch, n - start);
        const float* const inL = left + start;
        const float* const inR = right + start;

        // Pre-emphasis, then the 100 Hz and 14 kHz peaks.
        for (int j = 0; j < count; ++j)
        {
            mL[(size_t) j] = highPeakState[0].process (highPeak, lowPeakState[0].process (lowPeak, preEmphasisState[0].process (preEmphasis, inL[j])));
            mR[(size_t) j] = highPeakState[1].process (highPeak, lowPeakState[1].process (lowPeak, preEmphasisState[1].process (preEmphasis, inR[j])));
        }

        // The generator in its order within a sample: two draws for the left hiss, two for
        // the right (only with hiss), the wow jitter, the flutter jitter.
        generator.fill (draws.data(), count * drawsPerSample);
        const float* const jitters = draws.data() + (hiss ? 4 : 0);

        if (hiss)
        {
            // Box-Muller deviates, from the draws sorted into one row each. nextFloat can
            // return exactly 0, whose logarithm is not finite; the smallest step the generator
            // makes (2^-32) stands in for it.
            for (int j = 0; j < count; ++j)
                for (size_t k = 0; k < 4; ++k)
                    hissDraws[k][(size_t) j] = draws[(size_t) (6 * j) + k];
            for (int j = 0; j < count; ++j)
            {
                const float r1 = hissDraws[0][(size_t) j] <= 0.0f ? 2.3283064e-10f : hissDraws[0][(size_t) j];
                const float r3 = hissDraws[2][(size_t) j] <= 0.0f ? 2.3283064e-10f : hissDraws[2][(size_t) j];
                nL[(size_t) j] = std::sqrt (dsp::kernels::log (r1) * -2.0f) * dsp::kernels::cos (hissDraws[1][(size_t) j] * dsp::twoPi);
                nR[(size_t) j] = std::sqrt (dsp::kernels::log (r3) * -2.0f) * dsp::kernels::cos (hissDraws[3][(size_t) j] * dsp::twoPi);
            }
            for (int j = 0; j < count; ++j)
            {
                nL[(size_t) j] = pink[0].process (nL[(size_t) j]);
                nR[(size_t) j] = pink[1].process (nR[(size_t) j]);
            }
        }
        else
        {
            std::fill (nL.begin(), nL.begin() + count, 0.0f);
            std::fill (nR.begin(), nR.begin() + count, 0.0f);
        }

        // Saturation, written back over the coloured signal. The hiss is scaled up by 1/a so
        // its level after the output compensation does not depend on the input gain.
        for (int j = 0; j < count; ++j)
        {
            mL[(size_t) j] = dsp::kernels::atan (hissLevel * nL[(size_t) j] * inverseA + mL[(size_t) j]) / 1.5707964f;
            mR[(size_t) j] = dsp::kernels::atan (hissLevel * nR[(size_t) j] * inverseA + mR[(size_t) j]) / 1.5707964f;
        }

        if (modulated)
        {
            // Oscillator arguments with their jitter: the phase wraps as the block goes on.
            for (int j = 0; j < count; ++j)
            {
                const float* const d = jitters + drawsPerSample * j;
                wowArg[(size_t) j] = wowLfo.argument (start + j) + d[0] * depth * 0.5f * dsp::pi;
                flutterArg[(size_t) j] = flutterLfo.argument (start + j) + d[1] * depth * 0.5f * dsp::pi;
            }
            for (int j = 0; j < count; ++j)
            {
                wow[(size_t) j] = dsp::kernels::sin (wowArg[(size_t) j]) * 0.5f * depth + 0.5f;
                flutter[(size_t) j] = dsp::kernels::sin (flutterArg[(size_t) j]) * 0.5f * depth * 0.05f + 0.5f;
            }
            for (int j = 0; j < count; ++j)
            {
                wow[(size_t) j] = wowSmoother.processSample (wow[(size_t) j]);
                flutter[(size_t) j] = flutterSmoother.processSample (flutter[(size_t) j]);
            }
        }
        else
        {
            for (int j = 0; j < count; ++j)
            {
                wowLfo.argument (start + j);   // the phases still wrap as they would
                flutterLfo.argument (start + j);
                wow[(size_t) j] = wowSmoother.processSample (0.5f);
                flutter[(size_t) j] = flutterSmoother.processSample (0.5f);
            }
        }

        for (int j = 0; j < count; ++j)
        {
            const float dw = (wowMax - wowMin) * wow[(size_t) j] + wowMin;
            const float df = (flutterMax - flutterMin) * flutter[(size_t) j] + flutterMin;

            const float vL = readDelay (wowL, index, dw);
            wowL[(size_t) index] = mL[(size_t) j];
            const float vR = readDelay (wowR, index, dw);
            wowR[(size_t) index] = mR[(size_t) j];

            zL[(size_t) j] = readDelay (flutterL, index, df);
            flutterL[(size_t) index] = vL;
            zR[(size_t) j] = readDelay (flutterR, index, df);
            flutterR[(size_t) index] = vR;

            index = dsp::stepBackward (index, bufferSize);
            lastWowDelay = dw;
            lastFlutterDelay = df;
        }

        // The level of the raw input.
        float loudest = 0.0f;
        for (int j = 0; j < count; ++j)
        {
            env[(size_t) j] = envelope.processRms (inL[j], inR[j]);
            loudest = std::max (loudest, env[(size_t) j]);
        }

        // The louder the playing, the darker the tape: the cutoff falls from 20 kHz once the
        // level passes -10 on this scale. Below 0.278 (18 log10 0.278 is -10.0073) the
        // logarithm would only confirm 20 kHz, so a quiet stretch skips the law.
        if (loudest < 0.278f)
        {
            std::fill (env.begin(), env.begin() + count, 20000.0f);
        }
        else
        {
            for (int j = 0; j < count; ++j)
            {
                const float e = env[(size_t) j];
                const float level = 18.0f * dsp::kernels::log10 (e > 1.0e-30f ? e : 1.0e-30f);
                const float closed = 20000.0f / dsp::kernels::exp10 (limitSlope * ((level + 10.0f) / 10.0f));
                env[(size_t) j] = level > -10.0f ? (closed < 100.0f ? 100.0f : closed) : 20000.0f;
            }
        }

        // The limit lowpass, designed for every sample without prewarping.
        for (int j = 0; j < count; ++j)
        {
            const float t = env[(size_t) j] * 2.0f * dsp::pi / rate;
            const float g = 1.0f / (t + 1.0f);
            la1[(size_t) j] = (t - 1.0f) * g;
            lb[(size_t) j] = g * t;
        }

        float* const outL = left + start;
        float* const outR = right + start;
        for (int j = 0; j < count; ++j)
        {
            const float b = lb[(size_t) j], a1 = la1[(size_t) j];
            const float z0 = zL[(size_t) j], z1 = zR[(size_t) j];
            const float yL = b * z0 + limitState[0];
            limitState[0] = b * z0 - a1 * yL;
            const float yR = b * z1 + limitState[1];
            limitState[1] = b * z1 - a1 * yR;

            outL[j] = deEmphasisState[0].process (deEmphasis, yL) * a;
            outR[j] = deEmphasisState[1].process (deEmphasis, yR) * a;
        }
        lastLimitCutoff = env[(size_t) count - 1];
    }
    random.setSeed (generator.seed());

    for (auto* states : { &preEmphasisState, &lowPeakState, &highPeakState, &deEmphasisState })
        for (auto& s : *states)
            s.flush();
    dsp::flushDenormal (limitState[0]);
    dsp::flushDenormal (limitState[1]);
    envelope.flush();
    wowSmoother.flush();
    flutterSmoother.flush();
    wowLfo.endBlock (n);
    flutterLfo.endBlock (n);

    // The recorder's own speaker, convolved over the whole block.
    engineL.processMono (left, n);
    engineR.processMono (right, n);
}

void GadgetN08::reset()
{
    for (auto* states : { &preEmphasisState, &lowPeakState, &highPeakState, &deEmphasisState })
        for (auto& s : *states)
            s.reset();
    limitState.fill (0.0f);
    envelope.reset();
    for (auto& p : pink)
        p.reset();
    wowL.fill (0.0f);
    wowR.fill (0.0f);
    flutterL.fill (0.0f);
    flutterR.fill (0.0f);
    index = mask;
    wowLfo.reset();
    flutterLfo.reset();
    wowSmoother.reset();
    flutterSmoother.reset();
    engineL.clearHistory();
    engineR.clearHistory();
}
