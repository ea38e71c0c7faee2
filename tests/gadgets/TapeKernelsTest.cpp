#include "gadgets/dsp/maths/Float4Functions.h"
#include "gadgets/dsp/maths/BoxMuller4.h"
#include "gadgets/dsp/maths/ViaDouble.h"
#include "gadgets/dsp/RandomDraws.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Distance in units of the last place between two finite floats of the same sign.
int unitsApart (float a, float b)
{
    std::int32_t ia, ib;
    std::memcpy (&ia, &a, sizeof (ia));
    std::memcpy (&ib, &b, sizeof (ib));
    if ((ia < 0) != (ib < 0))
        return a == b ? 0 : 1 << 30;
    return std::abs (ia - ib);
}

struct KernelCase
{
    const char* name;
    float (*kernel) (float);
    double (*exact) (double);
    float lo, hi;
};

class TapeKernels : public ::testing::TestWithParam<KernelCase> {};
} // namespace

// Against the double-precision library function rounded to float: at most one unit apart.
TEST_P (TapeKernels, WithinOneUnitOfTheRoundedDoubleFunction)
{
    const auto c = GetParam();
    juce::Random random (7);
    int worst = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const float x = c.lo + (c.hi - c.lo) * random.nextFloat();
        worst = std::max (worst, unitsApart (c.kernel (x), (float) c.exact ((double) x)));
    }
    EXPECT_LE (worst, 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Functions, TapeKernels, ::testing::Values (
    KernelCase { "log of a draw", dsp::kernels::log, [] (double x) { return std::log (x); }, 2.3283064e-10f, 1.0f },
    KernelCase { "log near 1", dsp::kernels::log, [] (double x) { return std::log (x); }, 0.99f, 1.01f },
    KernelCase { "log10 of a level", dsp::kernels::log10, [] (double x) { return std::log10 (x); }, 0.2f, 40.0f },
    KernelCase { "cos of a turn", dsp::kernels::cos, [] (double x) { return std::cos (x); }, 0.0f, 6.2831855f },
    KernelCase { "atan small", dsp::kernels::atan, [] (double x) { return std::atan (x); }, -0.05f, 0.05f },
    KernelCase { "atan", dsp::kernels::atan, [] (double x) { return std::atan (x); }, -4.0f, 4.0f },
    KernelCase { "atan wide", dsp::kernels::atan, [] (double x) { return std::atan (x); }, -1000.0f, 1000.0f }));

// The four-lane single-precision kernels the tape gadget runs: at most two units from the
// double-precision library function rounded to float. The worst distance found is printed.
namespace
{
template <dsp::Float4 (*kernel) (dsp::Float4)>
float inLanes (float x) { return kernel (dsp::Float4::of (x, -x, 0.5f * x, 1.0f)).first(); }

class LaneKernels : public ::testing::TestWithParam<KernelCase> {};
} // namespace

TEST_P (LaneKernels, WithinTwoUnitsOfTheRoundedDoubleFunction)
{
    const auto c = GetParam();
    juce::Random random (11);
    int worst = 0;
    float worstAt = 0.0f;
    for (int i = 0; i < 200000; ++i)
    {
        const float x = c.lo + (c.hi - c.lo) * random.nextFloat();
        const int d = unitsApart (c.kernel (x), (float) c.exact ((double) x));
        if (d > worst)
        {
            worst = d;
            worstAt = x;
        }
    }
    std::printf ("%-20s worst %d ulp at %.9g\n", c.name, worst, (double) worstAt);
    EXPECT_LE (worst, 2) << c.name << " at " << worstAt;
}

INSTANTIATE_TEST_SUITE_P (Functions, LaneKernels, ::testing::Values (
    KernelCase { "log4 of a draw", inLanes<dsp::kernels::log4>, [] (double x) { return std::log (x); }, 2.3283064e-10f, 1.0f },
    KernelCase { "log4 near 1", inLanes<dsp::kernels::log4>, [] (double x) { return std::log (x); }, 0.99f, 1.01f },
    KernelCase { "log10x4 of a level", inLanes<dsp::kernels::log10x4>, [] (double x) { return std::log10 (x); }, 0.2f, 40.0f },
    KernelCase { "exp10x4 of the law", inLanes<dsp::kernels::exp10x4>, [] (double x) { return std::pow (10.0, x); }, -3.0f, 6.0f },
    KernelCase { "cos4 of a turn", inLanes<dsp::kernels::cos4>, [] (double x) { return std::cos (x); }, 0.0f, 6.2831855f },
    KernelCase { "sin4 of a phase", inLanes<dsp::kernels::sin4>, [] (double x) { return std::sin (x); }, -1.0f, 10.0f },
    KernelCase { "atan4 small", inLanes<dsp::kernels::atan4>, [] (double x) { return std::atan (x); }, -0.05f, 0.05f },
    KernelCase { "atan4", inLanes<dsp::kernels::atan4>, [] (double x) { return std::atan (x); }, -4.0f, 4.0f },
    KernelCase { "atan4 wide", inLanes<dsp::kernels::atan4>, [] (double x) { return std::atan (x); }, -1000.0f, 1000.0f }));

// The short noise kernels, measured by their largest relative (radius) or absolute (cosine)
// error against double precision over a grid of draws down to the zero guard.
struct HissCase
{
    const char* name;
    float (*kernel) (float);
    double (*exact) (double);
    bool relative;
    double bound;
};

class HissKernels : public ::testing::TestWithParam<HissCase> {};

TEST_P (HissKernels, WithinTheirStatedError)
{
    const auto c = GetParam();
    juce::Random random (5);
    double worst = 0.0;
    float worstAt = 0.0f;
    const auto check = [&] (float u)
    {
        if (u <= 0.0f)
            return;   // the gadget replaces a zero draw before the kernel sees it
        const double exact = c.exact ((double) u);
        const double error = std::abs ((double) c.kernel (u) - exact) / (c.relative ? exact : 1.0);
        if (error > worst)
        {
            worst = error;
            worstAt = u;
        }
    };
    for (int i = 0; i < 200000; ++i)
        check (random.nextFloat());
    for (float u = 2.3283064e-10f; u < 1.0f; u *= 1.37f)
        check (u);
    for (float u : { 0.5f, 0.25f, 0.75f, 0.70710677f, 0.70710683f, 0.99999994f })
        check (u);
    std::printf ("%-20s worst %.3g at %.9g\n", c.name, worst, (double) worstAt);
    EXPECT_LT (worst, c.bound) << c.name << " at " << worstAt;
}

INSTANTIATE_TEST_SUITE_P (Functions, HissKernels, ::testing::Values (
    HissCase { "gaussRadius4", inLanes<dsp::kernels::gaussRadius4>, [] (double u) { return std::sqrt (-2.0 * std::log (u)); }, true, 2e-6 },
    HissCase { "cosTurn4", inLanes<dsp::kernels::cosTurn4>, [] (double v) { return std::cos (2.0 * M_PI * v); }, false, 5e-6 }));

TEST (LaneKernelEdges, ExactValuesAndLimits)
{
    using dsp::Float4;
    EXPECT_EQ (dsp::kernels::log4 (Float4::fill (1.0f)).first(), 0.0f);
    EXPECT_EQ (dsp::kernels::log10x4 (Float4::fill (1.0f)).first(), 0.0f);
    EXPECT_EQ (dsp::kernels::exp10x4 (Float4::fill (0.0f)).first(), 1.0f);
    EXPECT_EQ (dsp::kernels::atan4 (Float4::fill (0.0f)).first(), 0.0f);
    EXPECT_EQ (dsp::kernels::atan4 (Float4::fill (INFINITY)).first(), std::atan (INFINITY));
    EXPECT_EQ (dsp::kernels::atan4 (Float4::fill (-INFINITY)).first(), std::atan (-INFINITY));
    EXPECT_EQ (dsp::kernels::cos4 (Float4::fill (0.0f)).first(), 1.0f);
    EXPECT_EQ (dsp::kernels::sin4 (Float4::fill (0.0f)).first(), 0.0f);
    EXPECT_FLOAT_EQ (dsp::kernels::log4 (Float4::fill (2.3283064e-10f)).first(), std::log (2.3283064e-10f));   // the zero guard

    // A tail shorter than a group: only the given floats are written.
    const float in[6] = { 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f };
    float out[7] = { 0, 0, 0, 0, 0, 0, -1.0f };
    dsp::kernels::overGroups (in, out, 6, [] (Float4 x) { return dsp::kernels::log4 (x); });
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (out[i], std::log (in[i]));
    EXPECT_EQ (out[6], -1.0f);
}

TEST (TapeKernelEdges, ExactValuesAndLimits)
{
    EXPECT_EQ (dsp::kernels::log (1.0f), 0.0f);
    EXPECT_EQ (dsp::kernels::log10 (1.0f), 0.0f);
    EXPECT_EQ (dsp::kernels::log10 (100.0f), 2.0f);
    EXPECT_EQ (dsp::kernels::atan (0.0f), 0.0f);
    EXPECT_EQ (dsp::kernels::atan (INFINITY), std::atan (INFINITY));
    EXPECT_EQ (dsp::kernels::atan (-INFINITY), std::atan (-INFINITY));
    EXPECT_EQ (dsp::kernels::cos (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (dsp::kernels::log (2.3283064e-10f), std::log (2.3283064e-10f));   // the zero guard
}

// The inline generator gives the framework generator's floats, in the same order, from any
// seed, and leaves the state the framework generator would hold.
class SameDrawsAsTheFramework : public ::testing::TestWithParam<juce::int64> {};

TEST_P (SameDrawsAsTheFramework, ForEveryStretchLength)
{
    juce::Random framework (GetParam());
    dsp::RandomDraws draws (GetParam());
    std::vector<float> out (400);
    for (int count : { 1, 7, 8, 9, 384, 0, 13, 2 })
    {
        draws.fill (out.data(), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (out[(size_t) i], framework.nextFloat()) << count << " " << i;
        ASSERT_EQ (draws.seed(), framework.getSeed());
    }
}

INSTANTIATE_TEST_SUITE_P (Seeds, SameDrawsAsTheFramework,
                          ::testing::Values (0, 1234, -1, (juce::int64) 0x7fffffffffffffffLL, 987654321987LL));

TEST (RandomDrawsFloats, TopOfTheRangeStaysBelowOne)
{
    // A state whose upper 32 bits are all ones rounds to 1 as a float; nextFloat replaces it.
    EXPECT_EQ (dsp::RandomDraws::toFloat (0xffffffffffffull), 1.0f - 1.1920929e-7f);
    EXPECT_EQ (dsp::RandomDraws::toFloat (0), 0.0f);
}

TEST (RandomDrawsFloats, TopOfTheRangeInAWholeGroup)
{
    // The seed whose next state has its upper 32 bits all ones, found by running one step of
    // the generator backward (the multiplier is odd, so it has an inverse modulo 2^48).
    std::uint64_t inverse = dsp::RandomDraws::multiplier;
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - dsp::RandomDraws::multiplier * inverse;
    const std::uint64_t target = 0xffffffff1234ull;
    const auto seed = (juce::int64) (((target - dsp::RandomDraws::increment) * inverse) & dsp::RandomDraws::mask);

    dsp::RandomDraws draws (seed);
    juce::Random framework (seed);
    float out[8];
    draws.fill (out, 8);
    EXPECT_EQ (out[0], 1.0f - 1.1920929e-7f);
    for (float v : out)
        EXPECT_EQ (v, framework.nextFloat());
}
