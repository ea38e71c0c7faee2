#include "GadgetN03.h"
#include "WideLoopsBuild.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace
{
// Line lengths and output taps at the reference rate.
constexpr int maxPreDelayReference = 10240;
constexpr int excursionReference = 8;
constexpr std::array<int, 4> diffuserReference { 142, 107, 379, 277 };
constexpr int leftHalfReference[] { 672, 4453, 1800, 3720 };
constexpr int rightHalfReference[] { 908, 4217, 2656, 3163 };
constexpr std::array<int, 7> leftTapReference { 266, 2974, 1913, 1996, 1990, 187, 1066 };
constexpr std::array<int, 7> rightTapReference { 353, 3627, 1228, 2673, 2111, 335, 121 };

} // namespace

GadgetN03::GadgetN03()
    : WideLoops ("Diduvav Ivero", 2, 4, { "Delay", "Damp.", "Effect", "Decay" }, { 0.2f, 0.5f, 0.2f, 1.0f })
{
    description = "I have always liked to play guitar with reverberation. Reverberation is cool. Well, not always "
                  "(I don't like most of guitar amps included ones). I don't know why, but when I start to play "
                  "with reverberation effects, at one moment all the controls are set to the maximum. Here, they "
                  "are this way from the beginning, for bathroom of cathedral-like ambiances.";

    // A gadget made ready by its controls alone, before any prepare, still has sane lines.
    setLengths (sampleRate);
}

void GadgetN03::setLengths (double rate) noexcept
{
    // Above the cap the lines stop growing: the reverb gets shorter in time instead of
    // overrunning buffers sized for 192 kHz.
    const double r = std::min (rate, highestScaledRate) / referenceRate;
    const auto scale = [r] (int reference) { return dsp::roundToInt (r * reference); };

    lengths.maxPreDelay = scale (maxPreDelayReference);
    lengths.excursion = scale (excursionReference);
    for (size_t i = 0; i < diffuserReference.size(); ++i)
        lengths.diffusers[i] = scale (diffuserReference[i]);

    lengths.leftHalf = { scale (leftHalfReference[0]), scale (leftHalfReference[1]),
                         scale (leftHalfReference[2]), scale (leftHalfReference[3]) };
    lengths.rightHalf = { scale (rightHalfReference[0]), scale (rightHalfReference[1]),
                          scale (rightHalfReference[2]), scale (rightHalfReference[3]) };

    for (size_t i = 0; i < leftTapReference.size(); ++i)
    {
        lengths.leftTaps[i] = scale (leftTapReference[i]);
        lengths.rightTaps[i] = scale (rightTapReference[i]);
    }
}

float GadgetN03::modulationSine (int counter, double rate) noexcept
{
    return (float) std::sin ((double) ((float) counter * dsp::twoPi) / rate);
}

const std::vector<float>& GadgetN03::modulationSineTable (double rate)
{
    // The sine depends only on the counter and the rate, and the counter runs through the same
    // values every second: a table read gives the very same floats as the double-precision
    // sine, which was a quarter of the reverb's cost.
    static std::mutex mutex;
    static std::map<double, std::vector<float>> tables;
    const std::lock_guard<std::mutex> guard (mutex);
    auto& table = tables[rate];
    if (table.empty())
    {
        // The counter wraps once it passes the rate, so it never exceeds floor (rate).
        const int size = (int) std::floor (rate) + 2;
        table.resize ((size_t) size);
        for (int i = 0; i < size; ++i)
            table[(size_t) i] = modulationSine (i, rate);
    }
    return table;
}

void GadgetN03::prepare (double newSampleRate, int newBlockSize)
{
    Gadgets::prepare (newSampleRate, newBlockSize);
    setLengths (newSampleRate);
    sineTable = &modulationSineTable (newSampleRate);
    sineTableRate = newSampleRate;
}

void GadgetN03::updateInternals()
{
    needsUpdate = false;
    predelaySamples = (int) std::floor ((float) lengths.maxPreDelay * control (0));
    modExcursion = lengths.excursion;
    decayDiffusion1 = 0.75f;
    decayDiffusion2 = 0.75f;
    inputDiffusion1 = 0.85f;
    inputDiffusion2 = 0.725f;
    bandwidth = 0.99f;
    decay = control (3) * 0.9f + 0.05f;
    damping = control (1) * 0.7f;
    effect = control (2);
}

template <int Allpass2Size>
void GadgetN03::TankHalf<Allpass2Size>::run (unsigned c, float x, const HalfLengths& length, int offset, float eta,
                                             float decayGain, float dampingAmount,
                                             float diffusion1, float diffusion2) noexcept
{
    // Modulated allpass: its tap moves by a fraction of a sample, interpolated by a
    // first-order allpass so the modulation adds no lowpass colour.
    const int tapOffset = length.modulated + offset;
    const float tap = eta * modulated.at (c, tapOffset) + modulated.at (c, tapOffset + 1) - eta * interpolatorMemory;
    interpolatorMemory = tap;
    modulated.current (c) = x + diffusion1 * tap;

    delay1.current (c) = (1.0f - diffusion1 * diffusion1) * tap - diffusion1 * x;
    const float delayed = delay1.at (c, length.delay1);

    dampingState = (1.0f - dampingAmount) * delayed + dampingAmount * dampingState;

    delay2.current (c) = allpass2.positiveAllpass (c, decayGain * dampingState, length.allpass2, diffusion2);
}

template <int Allpass2Size>
void GadgetN03::TankHalf<Allpass2Size>::clear() noexcept
{
    modulated.clear();
    delay1.clear();
    allpass2.clear();
    delay2.clear();
    dampingState = 0.0f;
    interpolatorMemory = 0.0f;
}

template <int Allpass2Size>
void GadgetN03::TankHalf<Allpass2Size>::flush() noexcept
{
    dsp::flushDenormal (dampingState);
    dsp::flushDenormal (interpolatorMemory);
}

// The wander of the two modulated taps for a stretch of samples: their offset and
// interpolation coefficient depend on the counter alone, so they are worked out ahead, away
// from the tank's memory traffic. About one sine period per second moves both taps together.
void GadgetN03::wander (int count, int* offsets, float* etas) noexcept
{
    const double rate = sampleRate;
    const std::vector<float>* table = sineTableRate == rate ? sineTable : nullptr;
    for (int i = 0; i < count; ++i)
    {
        // Made ready by its controls alone, before any prepare, it has no table yet.
        const float s = table != nullptr && (size_t) lfoCounter < table->size() ? (*table)[(size_t) lfoCounter]
                                                                              : modulationSine (lfoCounter, rate);
        const float j = s * (float) modExcursion;
        const float whole = std::floor (j);
        offsets[i] = (int) whole;
        const float fraction = j - whole;
        etas[i] = (1.0f - fraction) / (1.0f + fraction);
        lfoCounter = (double) (lfoCounter + 1) > rate ? 0 : lfoCounter + 1;
    }
}

// Pre-delay (0 reads the sample just written), the bandwidth lowpass and the four input
// diffusers, each an allpass whose cell just written is flushed.
float GadgetN03::diffuseInput (unsigned c, float x, const Lengths& len, int preDelayLength) noexcept
{
    preDelay.current (c) = x;
    const float b = bandwidth * preDelay.at (c, preDelayLength) + (1.0f - bandwidth) * bandwidthState;
    bandwidthState = b;

    const auto diffuse = [c] (auto& line, float in, int length, float g)
    {
        const float y = line.positiveAllpass (c, in, length, g);
        dsp::flushDenormal (line.current (c));
        return y;
    };
    float d = diffuse (diffuser1, b, len.diffusers[0], inputDiffusion1);
    d = diffuse (diffuser2, d, len.diffusers[1], inputDiffusion1);
    d = diffuse (diffuser3, d, len.diffusers[2], inputDiffusion2);
    return diffuse (diffuser4, d, len.diffusers[3], inputDiffusion2);
}

// One output channel's seven taps, the first four from one half of the tank and the last
// three from the other.
template <typename First, typename Second>
float GadgetN03::tapSum (First& first, Second& second, const std::array<int, 7>& t, unsigned c) noexcept
{
    return first.delay1.at (c, t[0]) + first.delay1.at (c, t[1]) - first.allpass2.at (c, t[2])
           + first.delay2.at (c, t[3]) - second.delay1.at (c, t[4]) - second.allpass2.at (c, t[5])
           - second.delay2.at (c, t[6]);
}

void GadgetN03::render (float* left, float* right, int n, float) noexcept
{
    if (! beginBlock())
        return;

    const float dryGain = 1.0f - 0.5f * effect * effect;
    const float wetGain = 0.5f * effect;

    // Lengths and taps in locals: read once per block instead of once per sample.
    const Lengths len = lengths;
    const int preDelayLength = predelaySamples;
    unsigned c = writeCounter;

    constexpr int chunkLength = 64;
    int offsets[chunkLength];
    float etas[chunkLength];

    for (int done = 0; done < n; done += chunkLength)
    {
        const int m = std::min (chunkLength, n - done);
        wander (m, offsets, etas);

        float* const outL = left + done;
        float* const outR = right + done;
        for (int i = 0; i < m; ++i)
        {
            const float d = diffuseInput (c, (outL[i] + outR[i]) * 0.5f, len, preDelayLength);

            // Figure of eight: each half is fed by the other half's last delay, both read before
            // either half writes this sample.
            const float intoLeft = decay * rightHalf.delay2.at (c, len.rightHalf.delay2) + d;
            const float intoRight = decay * leftHalf.delay2.at (c, len.leftHalf.delay2) + d;

            leftHalf.run (c, intoLeft, len.leftHalf, offsets[i], etas[i], decay, damping, decayDiffusion1, decayDiffusion2);
            rightHalf.run (c, intoRight, len.rightHalf, offsets[i], etas[i], decay, damping, decayDiffusion1, decayDiffusion2);

            // The taps read after this sample's writes, from the position the lines step to.
            --c;
            const float sumL = tapSum (rightHalf, leftHalf, len.leftTaps, c);
            const float sumR = tapSum (leftHalf, rightHalf, len.rightTaps, c);

            outL[i] = dryGain * outL[i] + wetGain * (0.6f * sumL);
            outR[i] = dryGain * outR[i] + wetGain * (0.6f * sumR);
        }
    }

    writeCounter = c;

    // Tank lines are left alone: only the recursive one-sample memories are flushed.
    dsp::flushDenormal (bandwidthState);
    leftHalf.flush();
    rightHalf.flush();
}

void GadgetN03::reset()
{
    lfoCounter = 0;
    writeCounter = ~0u;
    preDelay.clear();
    diffuser1.clear();
    diffuser2.clear();
    diffuser3.clear();
    diffuser4.clear();
    leftHalf.clear();
    rightHalf.clear();
    bandwidthState = 0.0f;
}

template class WideLoops<GadgetN03>;
