#include "GadgetN08.h"

#include "dsp/CornerLimit.h"
#include "dsp/maths/Float4Functions.h"
#include "dsp/BiquadPair.h"
#include "dsp/simd/Float4.h"
#include "dsp/maths/BoxMuller4.h"
#include "dsp/RandomDraws.h"

#include <algorithm>
#include <cmath>

GadgetN08::GadgetN08()
    : WideLoops ("Dozoreradadod", 4, 3, { "Limit", "Flutter", "Hiss", "" }, { 0.5f, 0.0f, 0.0f, 0.5f })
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

namespace
{
dsp::BiquadPair pairOf (float b0, float b1, float b2, float a1, float a2, float s1L, float s1R, float s2L, float s2R) noexcept
{
    using dsp::Float4;
    return { Float4::fill (b0), Float4::fill (b1), Float4::fill (b2), Float4::fill (a1), Float4::fill (a2),
             Float4::of (s1L, s1R, 0.0f, 0.0f), Float4::of (s2L, s2R, 0.0f, 0.0f) };
}

// Both channels of one interpolated read: (1 - frac) times the cell at the delay plus frac
// times the one after it, in lanes 0 and 1.
dsp::Float4 readPair (const float* line, int writeIndex, float delay) noexcept
{
    const int k = (int) std::floor (delay);
    const float frac = delay - (float) k;
    const auto cells = dsp::Float4::load (line + 2 * ((writeIndex + k) & GadgetN08::mask));
    const auto weighted = cells * dsp::Float4::of (1.0f - frac, 1.0f - frac, frac, frac);
    return weighted + weighted.upperHalf();
}

// The lane kernels run over whole groups of four; the floats after the last one in use up to
// the end of its group are set to 0, a harmless argument for every kernel.
template <size_t size>
void padGroup (std::array<float, size>& values, int used) noexcept
{
    for (int i = used; (i & 3) != 0; ++i)
        values[(size_t) i] = 0.0f;
}

void writePair (float* line, int writeIndex, dsp::Float4 x) noexcept
{
    dsp::storePair (x, line + 2 * writeIndex);
    // Cell 0 is repeated past the end of the line.
    dsp::storePair (x, line + 2 * (writeIndex == 0 ? GadgetN08::bufferSize : writeIndex));
}
} // namespace

void GadgetN08::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    using dsp::Float4;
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
    // run sample after sample, the left and right channel side by side in the lanes of one
    // register with the same operations as one channel alone; everything between them (noise
    // shaping, saturation, oscillators, limit law and the limit filter's design) runs in loops
    // of plain inline arithmetic that the compiler turns into vector code, with functions
    // worked out in double precision and rounded once to float (dsp::kernels). The
    // generator's draws are made inline in their order from the state of the gadget's Random.
    // Stereo arrays hold (left, right) pairs.
    constexpr int stretch = 64;
    alignas (16) std::array<float, 2 * stretch> m2, n2, r1, r2, z2;
    std::array<float, stretch> wow, flutter, env, wowArg, flutterArg, la1, lb;
    std::array<float, stretch * 6> draws;
    dsp::RandomDraws generator (random.getSeed());

    auto pre = pairOf (preEmphasis.b0, preEmphasis.b1, preEmphasis.b2, preEmphasis.a1, preEmphasis.a2,
                       preEmphasisState[0].s1, preEmphasisState[1].s1, preEmphasisState[0].s2, preEmphasisState[1].s2);
    auto low = pairOf (lowPeak.b0, lowPeak.b1, lowPeak.b2, lowPeak.a1, lowPeak.a2,
                       lowPeakState[0].s1, lowPeakState[1].s1, lowPeakState[0].s2, lowPeakState[1].s2);
    auto high = pairOf (highPeak.b0, highPeak.b1, highPeak.b2, highPeak.a1, highPeak.a2,
                        highPeakState[0].s1, highPeakState[1].s1, highPeakState[0].s2, highPeakState[1].s2);
    auto de = pairOf (deEmphasis.b0, deEmphasis.b1, deEmphasis.b2, deEmphasis.a1, deEmphasis.a2,
                      deEmphasisState[0].s1, deEmphasisState[1].s1, deEmphasisState[0].s2, deEmphasisState[1].s2);
    Float4 pink0 = Float4::of (pink[0].c0, pink[1].c0, 0.0f, 0.0f);
    Float4 pink1 = Float4::of (pink[0].c1, pink[1].c1, 0.0f, 0.0f);
    Float4 pink2 = Float4::of (pink[0].c2, pink[1].c2, 0.0f, 0.0f);
    Float4 limitS = Float4::of (limitState[0], limitState[1], 0.0f, 0.0f);
    const Float4 gainA = Float4::fill (a);

    float p = envelope.p, e = envelope.e;
    const float detector = envelope.detector, attack = envelope.attack, release = envelope.release;
    float* const wowCells = wowLine.data();
    float* const flutterCells = flutterLine.data();

    for (int start = 0; start < n; start += stretch)
    {
        const int count = std::min (stretch, n - start);
        const float* const inL = left + start;
        const float* const inR = right + start;

        // Pre-emphasis, then the 100 Hz and 14 kHz peaks; beside them the envelope's
        // detector, whose recursion needs only the raw input.
        for (int j = 0; j < count; ++j)
        {
            const Float4 x = Float4::of (inL[j], inR[j], 0.0f, 0.0f);
            dsp::storePair (high.process (low.process (pre.process (x))), m2.data() + 2 * j);
            const float level = dsp::EnvelopeFollower::level (inL[j], inR[j]);
            p = detector * (level * level) + (1.0f - detector) * p;
            env[(size_t) j] = p;
        }
        padGroup (m2, 2 * count);
        // The root only feeds the envelope's comparison and smoothing, not the detector, so
        // it is taken for the whole stretch at once.
        for (int j = 0; j < count; ++j)
            env[(size_t) j] = std::sqrt (env[(size_t) j]);

        // The generator in its order within a sample: two draws for the left hiss, two for
        // the right (only with hiss), the wow jitter, the flutter jitter.
        generator.fill (draws.data(), count * drawsPerSample);
        const float* const jitters = draws.data() + (hiss ? 4 : 0);

        if (hiss)
        {
            // Box-Muller deviates, from the draws sorted into one row for the logarithms and
            // one for the cosines. nextFloat can return exactly 0, whose logarithm is not
            // finite; the smallest step the generator makes (2^-32) stands in for it.
            for (int j = 0; j < count; ++j)
            {
                r1[(size_t) (2 * j)] = draws[(size_t) (6 * j)];
                r2[(size_t) (2 * j)] = draws[(size_t) (6 * j + 1)];
                r1[(size_t) (2 * j + 1)] = draws[(size_t) (6 * j + 2)];
                r2[(size_t) (2 * j + 1)] = draws[(size_t) (6 * j + 3)];
            }
            padGroup (r1, 2 * count);
            padGroup (r2, 2 * count);
            // The deviates enter the saturation at most at -50 dB, so the short kernels'
            // few parts in a million of error stay far below the signal's own rounding.
            const Float4 smallest = Float4::fill (2.3283064e-10f);
            for (int i = 0; i < 2 * count; i += 4)
            {
                const Float4 r = Float4::load (r1.data() + i);
                const Float4 u = dsp::select (dsp::lessOrEqual (r, Float4::fill (0.0f)), smallest, r);
                (dsp::kernels::gaussRadius4 (u) * dsp::kernels::cosTurn4 (Float4::load (r2.data() + i))).store (n2.data() + i);
            }
            const Float4 w0 = Float4::fill (0.099046f), f0 = Float4::fill (0.99765f);
            const Float4 w1 = Float4::fill (0.2965164f), f1 = Float4::fill (0.963f);
            const Float4 w2 = Float4::fill (1.0526913f), f2 = Float4::fill (0.57f);
            const Float4 direct = Float4::fill (0.1848f);
            for (int j = 0; j < count; ++j)
            {
                const Float4 g = dsp::loadPair (n2.data() + 2 * j);
                pink0 = g * w0 + pink0 * f0;
                pink1 = g * w1 + pink1 * f1;
                pink2 = g * w2 + pink2 * f2;
                dsp::storePair (pink1 + pink0 + pink2 + g * direct, n2.data() + 2 * j);
            }
        }
        else
        {
            std::fill (n2.begin(), n2.begin() + ((2 * count + 3) & ~3), 0.0f);
        }

        // Saturation, written back over the coloured signal. The hiss is scaled up by 1/a so
        // its level after the output compensation does not depend on the input gain.
        {
            const Float4 level = Float4::fill (hissLevel), up = Float4::fill (inverseA), quarter = Float4::fill (1.5707964f);
            for (int i = 0; i < 2 * count; i += 4)
            {
                const Float4 x = level * Float4::load (n2.data() + i) * up + Float4::load (m2.data() + i);
                (dsp::kernels::atan4 (x) / quarter).store (m2.data() + i);
            }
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
            padGroup (wowArg, count);
            padGroup (flutterArg, count);
            const Float4 half = Float4::fill (0.5f), swing = Float4::fill (depth);
            const Float4 flutterShare = Float4::fill (0.05f);
            for (int j = 0; j < count; j += 4)
            {
                (dsp::kernels::sin4 (Float4::load (wowArg.data() + j)) * half * swing + half).store (wow.data() + j);
                (dsp::kernels::sin4 (Float4::load (flutterArg.data() + j)) * half * swing * flutterShare + half).store (flutter.data() + j);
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

        // The wow and flutter lines, both channels at once, and beside them the envelope's
        // attack/release smoothing.
        float loudest = 0.0f;
        for (int j = 0; j < count; ++j)
        {
            const float dw = (wowMax - wowMin) * wow[(size_t) j] + wowMin;
            const float df = (flutterMax - flutterMin) * flutter[(size_t) j] + flutterMin;

            const Float4 v = readPair (wowCells, index, dw);
            writePair (wowCells, index, dsp::loadPair (m2.data() + 2 * j));
            dsp::storePair (readPair (flutterCells, index, df), z2.data() + 2 * j);
            writePair (flutterCells, index, v);
            index = dsp::stepBackward (index, bufferSize);

            const float root = env[(size_t) j];
            const float c = root > e ? attack : release;
            e = (1.0f - c) * root + c * e;
            env[(size_t) j] = e;
            loudest = std::max (loudest, e);
        }
        lastWowDelay = (wowMax - wowMin) * wow[(size_t) count - 1] + wowMin;
        lastFlutterDelay = (flutterMax - flutterMin) * flutter[(size_t) count - 1] + flutterMin;

        // The louder the playing, the darker the tape: the cutoff falls from 20 kHz once the
        // level passes -10 on this scale. Below 0.278 (18 log10 0.278 is -10.0073) the
        // logarithm would only confirm 20 kHz, so a quiet stretch skips the law.
        if (loudest < 0.278f)
        {
            std::fill (env.begin(), env.begin() + count, 20000.0f);
        }
        else
        {
            padGroup (env, count);
            const Float4 tiny = Float4::fill (1.0e-30f), scale = Float4::fill (18.0f), ten = Float4::fill (10.0f);
            const Float4 slope = Float4::fill (limitSlope), open = Float4::fill (20000.0f), lowest = Float4::fill (100.0f);
            for (int j = 0; j < count; j += 4)
            {
                const Float4 level = Float4::load (env.data() + j);
                const Float4 db = scale * dsp::kernels::log10x4 (dsp::select (dsp::greaterThan (level, tiny), level, tiny));
                const Float4 closed = open / dsp::kernels::exp10x4 (slope * ((db + ten) / ten));
                const Float4 held = dsp::select (dsp::greaterThan (lowest, closed), lowest, closed);
                dsp::select (dsp::greaterThan (db, Float4::fill (-10.0f)), held, open).store (env.data() + j);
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
            const Float4 b = Float4::fill (lb[(size_t) j]), a1 = Float4::fill (la1[(size_t) j]);
            const Float4 z = dsp::loadPair (z2.data() + 2 * j);
            const Float4 y = b * z + limitS;
            limitS = b * z - a1 * y;
            const Float4 out = de.process (y) * gainA;
            outL[j] = out.first();
            outR[j] = out.swapPairs().first();
        }
        lastLimitCutoff = env[(size_t) count - 1];
    }
    random.setSeed (generator.seed());

    const auto keep = [] (const dsp::BiquadPair& q, std::array<BiquadState, 2>& states)
    {
        states[0].s1 = q.s1.first();
        states[1].s1 = q.s1.swapPairs().first();
        states[0].s2 = q.s2.first();
        states[1].s2 = q.s2.swapPairs().first();
    };
    keep (pre, preEmphasisState);
    keep (low, lowPeakState);
    keep (high, highPeakState);
    keep (de, deEmphasisState);
    pink[0] = { pink0.first(), pink1.first(), pink2.first() };
    pink[1] = { pink0.swapPairs().first(), pink1.swapPairs().first(), pink2.swapPairs().first() };
    limitState = { limitS.first(), limitS.swapPairs().first() };
    envelope.p = p;
    envelope.e = e;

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
    wowLine.fill (0.0f);
    flutterLine.fill (0.0f);
    index = mask;
    wowLfo.reset();
    flutterLfo.reset();
    wowSmoother.reset();
    flutterSmoother.reset();
    engineL.clearHistory();
    engineR.clearHistory();
}
