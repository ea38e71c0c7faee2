#include "GadgetN08.h"
#include "WideLoopsBuild.h"

#include "dsp/CornerLimit.h"
#include "dsp/maths/Float4Functions.h"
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
dsp::BiquadCoefficients GadgetN08::shelf (float gain, double fs) noexcept
{
    const float u = 1.0f / (float) std::tan (1757.5955810546875 / fs);
    const float uu = u * u;
    const float q = std::sqrt (gain) * std::sqrt (2.0f) * u;
    const float h = gain * uu;
    const float n = q + 1.0f + h;

    dsp::BiquadCoefficients c;
    c.b0 = (q + gain + uu) * gain / n;
    c.b1 = (gain - uu) * (2.0f * gain) / n;
    c.b2 = (gain - q + uu) * gain / n;
    c.a1 = 2.0f * (1.0f - h) / n;
    c.a2 = (1.0f - q + h) / n;
    return c;
}

// Peak at centre / pi Hz with a gain of p^2 there.
dsp::BiquadCoefficients GadgetN08::peak (double centre, float p, double fs) noexcept
{
    const float d = 1.0f / (float) std::tan (centre / fs);
    const float dd = d * d;
    const float f = 2.0f * d / p + 1.0f + dd;

    dsp::BiquadCoefficients c;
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

    deEmphasis.set (shelf (std::pow (10.0f, 0.3f), sampleRate));    // +12 dB low shelf
    preEmphasis.set (shelf (std::pow (10.0f, -0.3f), sampleRate));  // -12 dB low shelf

    lowPeak.set (peak (314.1592712402344, std::pow (10.0f, 0.0625f), sampleRate));     // +2.5 dB at 100 Hz
    // At host rates below about 28.6 kHz, 14 kHz lies beyond the Nyquist frequency, where this
    // design turns unstable and the gadget fills with NaN; the peak then sits just below it.
    const float highCentre = dsp::belowNyquist (14000.0f, rate);
    highPeak.set (peak (highCentre < 14000.0f ? (double) (highCentre * dsp::pi) : 43982.296875,
                        std::pow (10.0f, 0.1125f), sampleRate));                             // +2.25 dB at 14 kHz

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
using dsp::Float4;

// The lane kernels run over whole groups of four; the floats after the last one in use up to
// the end of its group are set to 0, a harmless argument for every kernel.
template <size_t size>
void padGroup (std::array<float, size>& values, int used) noexcept
{
    for (int i = used; (i & 3) != 0; ++i)
        values[(size_t) i] = 0.0f;
}
} // namespace

// The block is worked in stretches, one stage of the model at a time over the whole stretch.
// Only the recursions (filters, pink noise, smoothers, delay lines, envelope) run sample after
// sample, the left and right channel side by side in the lanes of one register with the same
// operations as one channel alone; everything between them (noise shaping, saturation,
// oscillators, limit law and the limit filter's design) runs in loops of plain inline
// arithmetic that the compiler turns into vector code, with functions worked out in double
// precision and rounded once to float (dsp::kernels). Stereo rows hold (left, right) pairs.
// Each stage is inline and called once, from render, so it folds into render's loop: the
// stretch is render's own there, and the compiler keeps the recursions in registers.
struct GadgetN08::Stretch
{
    static constexpr int length = 64;
    alignas (16) std::array<float, 2 * length> coloured, noise, radii, angles, played;
    std::array<float, length> level, wow, flutter, wowArg, flutterArg, limitA1, limitB;

    // The generator's draws in their order within a sample: two for the left hiss, two for
    // the right (only with hiss), the wow jitter, the flutter jitter.
    std::array<float, 6 * length> draws;
    bool withHiss = false;

    int drawsPerSample() const noexcept { return withHiss ? 6 : 2; }
};

// The recorder's response in front of the tape. Pre-emphasis, a low shelf 12 dB down at DC that
// the de-emphasis undoes behind the tape, lets the saturation bite on the treble more than on
// the bass; the 100 Hz and 14 kHz peaks follow. Beside them runs the envelope's detector,
// which needs only the raw input, so the recursions overlap in the pipeline.
inline void GadgetN08::colour (const float* inL, const float* inR, int count, Stretch& s) noexcept
{
    // The recursions in locals, so the loop keeps them in registers.
    auto pre = preEmphasis, low = lowPeak, high = highPeak;
    auto follower = envelope;
    for (int j = 0; j < count; ++j)
    {
        const Float4 x = Float4::of (inL[j], inR[j], 0.0f, 0.0f);
        dsp::storePair (high.process (low.process (pre.process (x))), s.coloured.data() + 2 * j);
        s.level[(size_t) j] = follower.detect (inL[j], inR[j]);
    }
    preEmphasis = pre;
    lowPeak = low;
    highPeak = high;
    envelope = follower;
    padGroup (s.coloured, 2 * count);

    // The root only feeds the envelope's comparison and smoothing, not the detector, so it is
    // taken for the whole stretch at once.
    for (int j = 0; j < count; ++j)
        s.level[(size_t) j] = std::sqrt (s.level[(size_t) j]);
}

// Pink hiss, from the first four draws of each sample: two for the left channel's deviate,
// two for the right's.
inline void GadgetN08::hiss (int count, Stretch& s) noexcept
{
    if (! s.withHiss)
    {
        std::fill (s.noise.begin(), s.noise.begin() + ((2 * count + 3) & ~3), 0.0f);
        return;
    }
    for (int j = 0; j < count; ++j)
    {
        s.radii[(size_t) (2 * j)] = s.draws[(size_t) (6 * j)];
        s.angles[(size_t) (2 * j)] = s.draws[(size_t) (6 * j + 1)];
        s.radii[(size_t) (2 * j + 1)] = s.draws[(size_t) (6 * j + 2)];
        s.angles[(size_t) (2 * j + 1)] = s.draws[(size_t) (6 * j + 3)];
    }
    padGroup (s.radii, 2 * count);
    padGroup (s.angles, 2 * count);
    dsp::gaussianDeviates (s.radii.data(), s.angles.data(), s.noise.data(), 2 * count);
    pink.processPairs (s.noise.data(), s.noise.data(), count);
}

// Tape saturation of the coloured signal and the hiss, an arctangent scaled to tend to +-1,
// written back over the coloured signal. The hiss is scaled up by 1/a, so its level after the
// output compensation a does not depend on the input gain.
inline void GadgetN08::saturate (int count, float inverseA, Stretch& s) const noexcept
{
    const Float4 level = Float4::fill (hissLevel), up = Float4::fill (inverseA), quarter = Float4::fill (1.5707964f);
    for (int i = 0; i < 2 * count; i += 4)
    {
        const Float4 x = level * Float4::load (s.noise.data() + i) * up + Float4::load (s.coloured.data() + i);
        (dsp::kernels::atan4 (x) / quarter).store (s.coloured.data() + i);
    }
}

// Wow and flutter positions in 0..1: two sines whose phases the generator jitters, the
// flutter swinging a twentieth as far, each smoothed at 40 Hz into a glide. Without depth the
// sines are multiplied by 0 and the smoothers see exactly 0.5, so the sines are not needed;
// the phases still wrap as they would, and the jitter draws are still made, which keeps the
// noise sequence where it would be.
inline void GadgetN08::wobble (int start, int count, float depth, Stretch& s) noexcept
{
    if (depth == 0.0f)
    {
        for (int j = 0; j < count; ++j)
        {
            wowLfo.argument (start + j);
            flutterLfo.argument (start + j);
            s.wow[(size_t) j] = wowSmoother.processSample (0.5f);
            s.flutter[(size_t) j] = flutterSmoother.processSample (0.5f);
        }
        return;
    }

    const float* const jitters = s.draws.data() + (s.withHiss ? 4 : 0);
    for (int j = 0; j < count; ++j)
    {
        const float* const d = jitters + s.drawsPerSample() * j;
        s.wowArg[(size_t) j] = wowLfo.argument (start + j) + d[0] * depth * 0.5f * dsp::pi;
        s.flutterArg[(size_t) j] = flutterLfo.argument (start + j) + d[1] * depth * 0.5f * dsp::pi;
    }
    padGroup (s.wowArg, count);
    padGroup (s.flutterArg, count);

    const Float4 half = Float4::fill (0.5f), swing = Float4::fill (depth), flutterShare = Float4::fill (0.05f);
    for (int j = 0; j < count; j += 4)
    {
        (dsp::kernels::sin4 (Float4::load (s.wowArg.data() + j)) * half * swing + half).store (s.wow.data() + j);
        (dsp::kernels::sin4 (Float4::load (s.flutterArg.data() + j)) * half * swing * flutterShare + half).store (s.flutter.data() + j);
    }
    for (int j = 0; j < count; ++j)
    {
        s.wow[(size_t) j] = wowSmoother.processSample (s.wow[(size_t) j]);
        s.flutter[(size_t) j] = flutterSmoother.processSample (s.flutter[(size_t) j]);
    }
}

// The transport: the saturated signal goes through the wow line, and what the wow line plays
// through the flutter line, both channels at once, the delays swept between their minimum and
// maximum. Beside it the envelope's attack/release smoothing; returns its loudest value.
inline float GadgetN08::transport (int count, Stretch& s) noexcept
{
    auto follower = envelope;
    float loudest = 0.0f;
    for (int j = 0; j < count; ++j)
    {
        const float dw = (wowMax - wowMin) * s.wow[(size_t) j] + wowMin;
        const float df = (flutterMax - flutterMin) * s.flutter[(size_t) j] + flutterMin;

        const Float4 v = wowLine.read (index, dw);
        wowLine.write (index, dsp::loadPair (s.coloured.data() + 2 * j));
        dsp::storePair (flutterLine.read (index, df), s.played.data() + 2 * j);
        flutterLine.write (index, v);
        index = dsp::stepBackward (index, bufferSize);

        const float e = follower.smooth (s.level[(size_t) j]);
        s.level[(size_t) j] = e;
        loudest = std::max (loudest, e);
    }
    envelope = follower;
    lastWowDelay = (wowMax - wowMin) * s.wow[(size_t) count - 1] + wowMin;
    lastFlutterDelay = (flutterMax - flutterMin) * s.flutter[(size_t) count - 1] + flutterMin;
    return loudest;
}

// The limit law: the louder the playing, the darker the tape. The cutoff falls from 20 kHz
// once the level passes -10 on this scale (18 log10 of the envelope), never below 100 Hz.
// Below 0.278 (18 log10 0.278 is -10.0073) the logarithm would only confirm 20 kHz, so a quiet
// stretch skips the law. The levels are replaced by the cutoffs.
inline void GadgetN08::limitLaw (int count, float loudest, float slope, Stretch& s) noexcept
{
    if (loudest < 0.278f)
    {
        std::fill (s.level.begin(), s.level.begin() + count, 20000.0f);
        return;
    }
    padGroup (s.level, count);
    const Float4 tiny = Float4::fill (1.0e-30f), scale = Float4::fill (18.0f), ten = Float4::fill (10.0f);
    const Float4 base = Float4::fill (slope), open = Float4::fill (20000.0f), lowest = Float4::fill (100.0f);
    for (int j = 0; j < count; j += 4)
    {
        const Float4 level = Float4::load (s.level.data() + j);
        const Float4 db = scale * dsp::kernels::log10x4 (dsp::select (dsp::greaterThan (level, tiny), level, tiny));
        const Float4 closed = open / dsp::kernels::exp10x4 (base * ((db + ten) / ten));
        const Float4 held = dsp::select (dsp::greaterThan (lowest, closed), lowest, closed);
        dsp::select (dsp::greaterThan (db, Float4::fill (-10.0f)), held, open).store (s.level.data() + j);
    }
}

// The limit lowpass at those cutoffs, designed for every sample without prewarping, then the
// de-emphasis and the output compensation a.
inline void GadgetN08::limitAndDeEmphasis (float* outL, float* outR, int count, float a, Stretch& s) noexcept
{
    const float rate = fs();
    for (int j = 0; j < count; ++j)
        dsp::OnePole<Float4>::lowpassDesign (s.level[(size_t) j] * 2.0f * dsp::pi / rate, s.limitA1[(size_t) j], s.limitB[(size_t) j]);

    // The recursions in locals: the outputs might share memory with them as far as the
    // compiler knows.
    auto limit = limitFilter;
    auto de = deEmphasis;
    const Float4 gain = Float4::fill (a);
    for (int j = 0; j < count; ++j)
    {
        const Float4 y = limit.processSample (dsp::loadPair (s.played.data() + 2 * j), s.limitA1[(size_t) j], s.limitB[(size_t) j]);
        const Float4 out = de.process (y) * gain;
        outL[j] = out.first();
        outR[j] = out.swapPairs().first();
    }
    limitFilter = limit;
    deEmphasis = de;
    lastLimitCutoff = s.level[(size_t) count - 1];
}

void GadgetN08::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    const float a = outputCompensation (inputGain);
    const float inverseA = 1.0f / a;
    flutterLfo.beginBlock (flutterRate, sampleRate);
    wowLfo.beginBlock (wowRate, sampleRate);

    const float depth = control (1);
    // Exponent base of the limit law: at level 0 the cutoff reaches (Limit 0.5 + 0.25) 18 kHz.
    const float limitSlope = std::log10 (20000.0f / ((control (0) * 0.5f + 0.25f) * 2.0f * 9000.0f));

    // The generator's draws are made inline, in their order, from the state of the gadget's
    // Random.
    dsp::RandomDraws generator (random.getSeed());
    Stretch s;
    s.withHiss = hissLevel > 0.0f;

    for (int start = 0; start < n; start += Stretch::length)
    {
        const int count = std::min (Stretch::length, n - start);
        colour (left + start, right + start, count, s);

        generator.fill (s.draws.data(), count * s.drawsPerSample());
        hiss (count, s);
        saturate (count, inverseA, s);

        wobble (start, count, depth, s);
        const float loudest = transport (count, s);
        limitLaw (count, loudest, limitSlope, s);
        limitAndDeEmphasis (left + start, right + start, count, a, s);
    }
    random.setSeed (generator.seed());

    for (auto* filter : { &preEmphasis, &lowPeak, &highPeak, &deEmphasis })
        filter->flush();
    limitFilter.flush();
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
    for (auto* filter : { &preEmphasis, &lowPeak, &highPeak, &deEmphasis })
        filter->reset();
    limitFilter.reset();
    envelope.reset();
    pink.reset();
    wowLine.clear();
    flutterLine.clear();
    index = mask;
    wowLfo.reset();
    flutterLfo.reset();
    wowSmoother.reset();
    flutterSmoother.reset();
    engineL.clearHistory();
    engineR.clearHistory();
}

template class WideLoops<GadgetN08>;
