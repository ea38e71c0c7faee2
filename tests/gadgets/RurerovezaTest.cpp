#include "gadgets/GadgetN06.h"
#include "support/GadgetHarness.h"
#include "support/Signals.h"

#include <cstring>

using namespace gadgettest;

namespace
{
constexpr double rate = 44100.0;
constexpr int settle = 22050;   // half a second: the 10 Hz delay smoother and the envelope come to rest

// Centre of gravity of an echo between two sample positions: a fractional delay shows up as
// two neighbouring samples weighted (1 - f) and f.
double echoPosition (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0, weighted = 0.0;
    for (int i = from; i < to; ++i)
    {
        sum += x[(size_t) i];
        weighted += (double) i * x[(size_t) i];
    }
    return weighted / sum;
}

// Settles the gadget on a steady input, then adds a small click: the difference between the
// runs with and without the click is the comb's impulse response at the settled delay.
std::vector<float> clickResponse (std::array<float, 4> controls, float steadyLevel, int clickAt, int length)
{
    Stereo plain (length, steadyLevel), clicked (length, steadyLevel);
    clicked.left[(size_t) clickAt] += 0.001f;
    clicked.right[(size_t) clickAt] += 0.001f;

    process (*makeGadget<GadgetN06> (rate, controls), plain, 512);
    process (*makeGadget<GadgetN06> (rate, controls), clicked, 512);

    std::vector<float> response ((size_t) length);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = (clicked.left[i] - plain.left[i]) / 0.001f;
    return response;
}
} // namespace

// The default processor chain is four of these at their defaults, and it must be a perfect
// bypass: with the knob in the middle the output is the input to the bit, whatever the delay,
// oscillator and envelope are doing, and negative zeros stay negative.
struct PassThroughCase { float delay, lfo, env; };
class RurerovezaPassThrough : public ::testing::TestWithParam<PassThroughCase> {};

TEST_P (RurerovezaPassThrough, MiddleFeedbackKnobIsBitExact)
{
    const auto c = GetParam();
    auto gadget = makeGadget<GadgetN06> (rate, { c.delay, 0.5f, c.lfo, c.env });

    juce::Random random (3);
    Stereo input (8192);
    for (int i = 0; i < input.size(); ++i)
    {
        input.left[(size_t) i] = i % 97 == 0 ? -0.0f : random.nextFloat() * 2.0f - 1.0f;
        input.right[(size_t) i] = i % 89 == 0 ? -0.0f : random.nextFloat() * 2.0f - 1.0f;
    }

    auto output = input;
    process (*gadget, output, 100);
    EXPECT_EQ (std::memcmp (input.left.data(), output.left.data(), sizeof (float) * input.left.size()), 0);
    EXPECT_EQ (std::memcmp (input.right.data(), output.right.data(), sizeof (float) * input.right.size()), 0);
}

INSTANTIATE_TEST_SUITE_P (Settings, RurerovezaPassThrough,
    ::testing::Values (PassThroughCase { 0.5f, 0.0f, 0.5f }, PassThroughCase { 0.0f, 1.0f, 1.0f },
                       PassThroughCase { 1.0f, 0.5f, 0.0f }));

// Shortest delay (8 samples): the feedforward comb repeats the click once with its gain, the
// feedback comb keeps repeating it, each time multiplied by the gain, and dies away.
struct CombCase { float feedbackKnob; float firstEcho; float secondEcho; };
class RurerovezaCombGain : public ::testing::TestWithParam<CombCase> {};

TEST_P (RurerovezaCombGain, EchoesEveryEightSamplesWithTheKnobsGain)
{
    const auto c = GetParam();
    const auto y = clickResponse ({ 1.0f, c.feedbackKnob, 0.0f, 0.5f }, 0.0f, settle, settle + 8100);

    // The smoothed delay rests a hair below 8 samples, so each echo is shared between
    // neighbouring samples; its sum is the comb's gain to the power of the round trips.
    auto echo = [&y] (int roundTrips)
    {
        const int centre = settle + 8 * roundTrips;
        return y[(size_t) centre - 2] + y[(size_t) centre - 1] + y[(size_t) centre] + y[(size_t) centre + 1];
    };

    EXPECT_FLOAT_EQ (y[settle], 1.0f);
    for (int i = settle + 1; i < settle + 6; ++i)
        EXPECT_NEAR (y[(size_t) i], 0.0f, 1e-6f) << i;

    EXPECT_NEAR (echo (1), c.firstEcho, 1e-5f);
    EXPECT_NEAR (echo (2), c.secondEcho, 1e-5f);

    // After 1000 round trips the feedback comb at 0.99 is down to 0.99^1000: the loop is stable.
    const float gain = c.secondEcho == 0.0f ? 0.0f : c.firstEcho;
    EXPECT_NEAR (echo (1000), std::pow (gain, 1000.0f), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P (Knob, RurerovezaCombGain,
    ::testing::Values (CombCase { 0.0f, 0.99f, 0.0f }, CombCase { 0.25f, 0.495f, 0.0f },
                       CombCase { 0.75f, 0.495f, 0.495f * 0.495f }, CombCase { 1.0f, 0.99f, 0.99f * 0.99f }));

// Where the smoothed delay comes to rest for a knob setting and a steady playing level. The
// longest setting stops short of 4095: in single precision the 10 Hz smoother's output stalls
// a fraction of a sample below a target that large. A negative envelope depth (Env below the
// middle) makes the louder signal lengthen the delay, a positive one shortens it.
struct DelayCase { float delayKnob, envKnob, level; double expected, tolerance; };
class RurerovezaDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P (RurerovezaDelay, SettlesWhereTheKnobAndLevelPutIt)
{
    const auto c = GetParam();
    const auto y = clickResponse ({ c.delayKnob, 0.0f, 0.0f, c.envKnob }, c.level, settle, settle + 4200);

    const double delay = echoPosition (y, settle + 4, settle + 4100) - settle;
    EXPECT_NEAR (delay, c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P (Settings, RurerovezaDelay,
    ::testing::Values (DelayCase { 1.0f, 0.5f, 0.0f, 8.0, 1e-3 },
                       DelayCase { 0.0f, 0.5f, 0.0f, 4094.75, 0.25 },
                       DelayCase { 0.5f, 0.5f, 0.0f, 1029.75, 0.1 },
                       // Level 0.5 gives an envelope of 0.5: the position moves by 0.5 * depth.
                       DelayCase { 0.5f, 0.75f, 0.5f, 0.140625 * 4087 + 8, 0.1 },
                       DelayCase { 0.5f, 0.25f, 0.5f, 0.390625 * 4087 + 8, 0.1 },
                       DelayCase { 0.5f, 1.0f, 0.5f, 8.0, 0.01 },
                       DelayCase { 0.5f, 0.0f, 0.5f, 4094.75, 0.25 }));
