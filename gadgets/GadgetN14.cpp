#include "GadgetN14.h"
#include "WideLoopsBuild.h"

#include "dsp/AllpassRead.h"
#include "dsp/maths/ViaDouble.h"
#include "dsp/simd/Float4.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float tremoloDepth = 0.1f;
constexpr float tremoloRate = 3.0f;
constexpr float chorusFeedback = 0.2f;
constexpr float chorusRate = 0.6f;

// The oscillators in the order of the lanes.
enum Lane { chorusLeftLane, chorusRightLane, tremoloLeftLane, tremoloRightLane };
} // namespace

GadgetN14::GadgetN14()
    : WideLoops ("Zudirire", 13, 3, { "Sens.", "Attack", "Depth", "" }, { 0.5f, 0.5f, 0.0f, 0.5f })
{
    description = "Zudirire is an auto-swell effect, which fades-in the volume of the guitar sound when the "
                  "strings are attacked, to perform violining or ambient kind of sounds without the need of a "
                  "volume pedal. Zudirire includes also a depth control which adds modulation and... depth to the "
                  "signal when it comes back.";
}

void GadgetN14::updateInternals()
{
    needsUpdate = false;
    const float rate = fs();

    dryMix = 1.0f - control (2);
    wetMix = control (2);

    // The release threshold sits a little below the trigger, so a decaying note does not
    // flutter the gate open and shut.
    const float onThreshold = control (0) * -60.0f;
    gate.setThresholds (onThreshold, control (0) * 3.0f + (onThreshold - 6.0f));

    const float attack = std::pow (control (1), 2.0f);
    rampLength = dsp::roundToInt ((double) (((attack * 2950.0f + 50.0f) / 1000.0f) * rate));

    detector.release = std::exp ((1.0f / rate) * -1000.0f / 50.0f);

    // 30 ms, but never the whole buffer: the read must not land on the cell being written.
    lookahead = juce::jmin ((int) std::floor (sampleRate * 30.0 / 1000.0), lookaheadMask);

    gainSmoother.setLowpass (dsp::OnePoleFilter::prewarp (251.32742f, rate));   // 80 Hz
    glides.setLowpass (dsp::OnePoleFilter::prewarp (125.66371f, rate));         // 40 Hz

    minChorusDelay = rate * 7.0f / 1000.0f;
    maxChorusDelay = rate * 10.0f / 1000.0f;
}

// Work is done for a stretch of samples at a time, in passes: the oscillators (which depend
// only on the sample index), the detector and gate (a recursion of its own), the fade gains,
// the smoothers, and last the delay lines, which alone need all of them. Each pass is inline
// and called once, from render, so it folds into render's loop: the stretch is render's own
// there, and the compiler keeps the recursions in registers.
struct GadgetN14::Stretch
{
    static constexpr int length = 64;
    alignas (16) std::array<float, 4 * length> lanes;   // the four lanes of each sample: sines, then glided
    alignas (16) std::array<int, length> counts;
    alignas (16) std::array<float, length> gains;
};

// The oscillators' arguments in the order of the lanes, then their sines in one loop the
// compiler turns into vector code.
inline void GadgetN14::oscillators (int start, int length, Stretch& s) noexcept
{
    for (int j = 0; j < length; ++j)
    {
        s.lanes[(size_t) (4 * j + chorusLeftLane)] = lfos[chorusLeftLane].argument (start + j);
        s.lanes[(size_t) (4 * j + chorusRightLane)] = lfos[chorusRightLane].argument (start + j);
        s.lanes[(size_t) (4 * j + tremoloLeftLane)] = lfos[tremoloLeftLane].argument (start + j);
        s.lanes[(size_t) (4 * j + tremoloRightLane)] = lfos[tremoloRightLane].argument (start + j);
    }
    for (int j = 0; j < 4 * length; ++j)
        s.lanes[(size_t) j] = dsp::kernels::sin (s.lanes[(size_t) j]);
}

// The swell's trigger: the peak detector (instant attack, 50 ms release) drives the gate, and
// each new attack starts the fade again; closing the gate leaves the gain alone. Keeps the
// fade position of each sample; true while any sample of the stretch is still fading.
inline bool GadgetN14::trigger (const float* left, const float* right, int length, Stretch& s) noexcept
{
    // The recursions in locals, so the loop keeps them in registers.
    auto peak = detector;
    auto g = gate;
    int count = counter;
    bool fading = false;
    for (int j = 0; j < length; ++j)
    {
        if (g.opens (peak.process (left[j], right[j])))
            count = 0;
        ++count;
        if (count >= rampLength)
            count = rampLength;
        s.counts[(size_t) j] = count;
        fading = fading || count < rampLength;
    }
    detector = peak;
    gate = g;
    counter = count;
    return fading;
}

// The fade: a straight line in dB from -60 to 0 over the ramp, then full gain.
inline void GadgetN14::fade (int length, bool fading, Stretch& s) const noexcept
{
    if (! fading)
    {
        std::fill (s.gains.begin(), s.gains.begin() + length, 1.0f);
        return;
    }
    // Two loops: with the choice of full gain inside the kernel's loop the compiler would not
    // vectorise it.
    const float rampSamples = (float) rampLength;
    for (int j = 0; j < length; ++j)
        s.gains[(size_t) j] = dsp::kernels::exp10 (((float) s.counts[(size_t) j] * 60.0f / rampSamples - 60.0f) / 20.0f);
    for (int j = 0; j < length; ++j)
        s.gains[(size_t) j] = s.counts[(size_t) j] < rampLength ? s.gains[(size_t) j] : 1.0f;
}

// The fade gains through their 80 Hz smoother, so the steps never click; beside them the
// sines mapped to chorus delays and tremolo gains, which glide at 40 Hz, four lanes at once.
inline void GadgetN14::glide (int length, Stretch& s) noexcept
{
    // The lanes map a sine with the same float steps as one at a time: ((s * a + b) * c + d)
    // + e. The chorus lanes take 0.5 s + 0.5 across the range of delays, plus 1; the tremolo
    // lanes are 0.1 s + 1, where multiplying by 1 and adding 0 changes nothing.
    using dsp::Float4;
    const float swing = maxChorusDelay - minChorusDelay;
    const Float4 a = Float4::of (0.5f, 0.5f, tremoloDepth, tremoloDepth);
    const Float4 b = Float4::of (0.5f, 0.5f, 1.0f, 1.0f);
    const Float4 c = Float4::of (swing, swing, 1.0f, 1.0f);
    const Float4 d = Float4::of (minChorusDelay, minChorusDelay, 0.0f, 0.0f);
    const Float4 e = Float4::of (1.0f, 1.0f, 0.0f, 0.0f);

    // The recursions in locals, so the loop keeps them in registers.
    auto gainS = gainSmoother;
    auto glided = glides;
    for (int j = 0; j < length; ++j)
    {
        s.gains[(size_t) j] = gainS.processSample (s.gains[(size_t) j]);
        const Float4 sine = Float4::load (s.lanes.data() + 4 * j);
        glided.processSample (((sine * a + b) * c + d) + e).store (s.lanes.data() + 4 * j);
    }
    gainSmoother = gainS;
    glides = glided;
}

// The look-ahead: the fade applies to the input 30 ms late, so it begins just before the
// attack is heard. Then each channel's chorus, read by allpass interpolation at its gliding
// delay and fed back inverted, is mixed in under the tremolo.
inline void GadgetN14::swellAndChorus (float* left, float* right, int length, float& memoryL, float& memoryR,
                                       const Stretch& s) noexcept
{
    // The positions in locals: the outputs might share memory with them as far as the
    // compiler knows.
    int lookIndex = lookaheadIndex, chorusAt = chorusIndex;
    for (int j = 0; j < length; ++j)
    {
        const float inL = left[j];
        const float inR = right[j];
        const float gs = s.gains[(size_t) j];

        lookaheadLeft[(size_t) lookIndex] = inL;
        lookaheadRight[(size_t) lookIndex] = inR;
        const int readIndex = (lookIndex + lookahead) & lookaheadMask;
        const float wL = gs * lookaheadLeft[(size_t) readIndex];
        const float wR = gs * lookaheadRight[(size_t) readIndex];
        lookIndex = dsp::stepBackward (lookIndex, lookaheadSize);

        // The glided delays are at least the minimum delay, so truncation is the floor.
        const float dL = s.lanes[(size_t) (4 * j + chorusLeftLane)];
        const float dR = s.lanes[(size_t) (4 * j + chorusRightLane)];
        const int kL = (int) dL;
        const int kR = (int) dR;
        const float cL = dsp::allpassRead (chorusLeft.data(), chorusMask, chorusAt + kL, dL - (float) kL, memoryL);
        const float cR = dsp::allpassRead (chorusRight.data(), chorusMask, chorusAt + kR, dR - (float) kR, memoryR);

        chorusLeft[(size_t) chorusAt] = wL - cL * chorusFeedback;
        chorusRight[(size_t) chorusAt] = wR - cR * chorusFeedback;
        chorusAt = dsp::stepBackward (chorusAt, chorusSize);
        dsp::flushDenormal (chorusLeft[(size_t) chorusAt]);
        dsp::flushDenormal (chorusRight[(size_t) chorusAt]);

        const float tL = s.lanes[(size_t) (4 * j + tremoloLeftLane)];
        const float tR = s.lanes[(size_t) (4 * j + tremoloRightLane)];
        left[j] = tL * wetMix * (cL + wL) * 0.5f + wL * dryMix;
        right[j] = tR * wetMix * (cR + wR) * 0.5f + wR * dryMix;
    }
    lookaheadIndex = lookIndex;
    chorusIndex = chorusAt;
}

void GadgetN14::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    for (size_t k = 0; k < lfos.size(); ++k)
        lfos[k].beginBlock (k < tremoloLeftLane ? chorusRate : tremoloRate, sampleRate);

    // The memories of the allpass reads in locals for the whole block, written back at its end
    // only: written back after every stretch, the compiler pairs them into one vector and puts
    // lane shuffles on their recursion.
    float memoryL = zLeft, memoryR = zRight;
    Stretch s;
    for (int start = 0; start < n; start += Stretch::length)
    {
        const int length = juce::jmin (Stretch::length, n - start);
        oscillators (start, length, s);
        fade (length, trigger (left + start, right + start, length, s), s);
        glide (length, s);
        swellAndChorus (left + start, right + start, length, memoryL, memoryR, s);
    }
    zLeft = memoryL;
    zRight = memoryR;

    detector.flush();
    gainSmoother.flush();
    glides.flush();
    dsp::flushDenormal (zLeft);
    dsp::flushDenormal (zRight);
    for (auto& lfo : lfos)
        lfo.endBlock (n);
}

void GadgetN14::reset()
{
    counter = idleCounter;
    detector.reset();
    gate.reset();
    gainSmoother.reset();

    lookaheadLeft.fill (0.0f);
    lookaheadRight.fill (0.0f);
    lookaheadIndex = lookaheadMask;

    // The tremolo's channels a quarter period apart, so it pans gently.
    lfos[chorusLeftLane].phase = 1.0f;
    lfos[chorusRightLane].phase = 2.5707965f;
    lfos[tremoloLeftLane].phase = 0.0f;
    lfos[tremoloRightLane].phase = 1.5707964f;
    glides.reset();

    chorusLeft.fill (0.0f);
    chorusRight.fill (0.0f);
    chorusIndex = chorusMask;
    zLeft = zRight = 0.0f;
}

template class WideLoops<GadgetN14>;
