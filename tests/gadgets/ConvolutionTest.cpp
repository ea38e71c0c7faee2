#include "gadgets/Convolution.h"
#include "gadgets/dsp/HalfBandResampler.h"
#include "support/Signals.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace
{
constexpr int taps = Convolution::numTaps;

bool waitUntilReady (const Convolution& engine)
{
    return testwait::waitFor ([&] { return engine.isImpulseReady(); });
}

// Runs the signal through the engine in blocks of the given size.
std::vector<float> run (Convolution& engine, std::vector<float> signal, int block)
{
    for (size_t start = 0; start < signal.size(); start += (size_t) block)
        engine.processMono (signal.data() + start, (int) std::min<size_t> ((size_t) block, signal.size() - start));
    return signal;
}

std::vector<float> impulseResponse (Convolution& engine, int block, int length = 2 * taps)
{
    return run (engine, testsignals::impulse (length), block);
}

// The library entry as the engine should use it: the first 896 frames scaled to a norm of 0.5.
std::vector<float> normalised (std::vector<float> x)
{
    double energy = 0.0;
    for (float v : x)
        energy += (double) v * v;
    for (auto& v : x)
        v = (float) (v * 0.5 / std::sqrt (energy));
    return x;
}

std::vector<float> fileTaps (int index)
{
    std::array<float, taps> raw {};
    EXPECT_TRUE (Convolution::decodeImpulse (index, raw));
    return { raw.begin(), raw.end() };
}

double sumOfSquares (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    double s = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        s += (double) x[i] * x[i];
    return s;
}

std::unique_ptr<Convolution> loaded (int index, double rate, int block)
{
    auto engine = std::make_unique<Convolution>();
    engine->requestImpulse (index, rate, block);
    EXPECT_TRUE (waitUntilReady (*engine));
    return engine;
}
} // namespace

TEST (Convolution, PassesAudioThroughBeforeTheFirstLoad)
{
    Convolution engine;
    const auto input = testsignals::sine (440.0, 44100.0, 512);
    EXPECT_EQ (run (engine, input, 512), input);
    EXPECT_FALSE (engine.isImpulseReady());
}

namespace
{
struct LengthCase { int blockSize; int length; };
class TransformLength : public ::testing::TestWithParam<LengthCase> {};
} // namespace

TEST_P (TransformLength, IsTheSmallestPowerOfTwoHoldingBlockAndHistory)
{
    EXPECT_EQ (Convolution::transformLength (GetParam().blockSize), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P (Boundaries, TransformLength,
    ::testing::Values (LengthCase { 1, 1024 }, LengthCase { 129, 1024 }, LengthCase { 130, 2048 },
                       LengthCase { 1153, 2048 }, LengthCase { 1154, 4096 }, LengthCase { 3201, 4096 },
                       LengthCase { 3202, 8192 }, LengthCase { 7297, 8192 }, LengthCase { 7298, 16384 },
                       LengthCase { 0, 1024 }));

// A unit impulse returns the 896 normalised taps and then silence, whatever the transform
// length and however the input is split; blocks longer than the requested size included.
struct SplitCase { int requestedBlock; int processedBlock; int length; };
class ImpulseThroughEngine : public ::testing::TestWithParam<SplitCase> {};

TEST_P (ImpulseThroughEngine, ReturnsTheNormalisedTapsThenZeros)
{
    const auto c = GetParam();
    auto engine = loaded (2, 44100.0, c.requestedBlock);
    EXPECT_EQ (engine->getTransformLength(), c.length);

    const auto expected = normalised (fileTaps (2));
    const auto out = impulseResponse (*engine, c.processedBlock, 3 * taps);

    EXPECT_NEAR (sumOfSquares (out, 0, taps), 0.25, 1e-5);
    EXPECT_LT (testsignals::maxDifference (out, expected, taps), 2e-6f);
    EXPECT_LT (sumOfSquares (out, taps), 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Splits, ImpulseThroughEngine,
    ::testing::Values (SplitCase { 129, 129, 1024 }, SplitCase { 129, 7, 1024 }, SplitCase { 130, 130, 2048 },
                       SplitCase { 512, 100, 2048 }, SplitCase { 1154, 1154, 4096 }, SplitCase { 3202, 3202, 8192 },
                       SplitCase { 7298, 7298, 16384 }, SplitCase { 64, 1000, 1024 }, SplitCase { 256, 2688, 2048 }));

// At the library rate and below, every file is used sample for sample, whatever its own rate.
struct FileCase { int index; double rate; };
class FilesAtLibraryRate : public ::testing::TestWithParam<FileCase> {};

TEST_P (FilesAtLibraryRate, AreUsedSampleForSample)
{
    auto engine = loaded (GetParam().index, GetParam().rate, 256);
    const auto out = impulseResponse (*engine, 256);
    EXPECT_LT (testsignals::maxDifference (out, normalised (fileTaps (GetParam().index)), taps), 2e-6f);
}

INSTANTIATE_TEST_SUITE_P (Entries, FilesAtLibraryRate,
    ::testing::Values (FileCase { 0, 44100.0 }, FileCase { 1, 44100.0 }, FileCase { 2, 44100.0 },
                       FileCase { 8, 44100.0 }, FileCase { 3, 22050.0 }, FileCase { 9, 44100.0 },
                       FileCase { -1, 32000.0 }));

TEST (Convolution, DoublingKeepsTheHalfBandDelayAndTheEvenSamples)
{
    auto engine = loaded (2, 88200.0, 256);
    const auto out = impulseResponse (*engine, 256);
    EXPECT_NEAR (sumOfSquares (out, 0, taps), 0.25, 1e-5);

    // 448 source taps doubled to 896: the even outputs are the source delayed by 12 samples
    // (six source samples) and scaled by twice the centre tap, before normalisation.
    const auto source = fileTaps (2);
    for (int i = 0; i < 12; i += 2)
        EXPECT_NEAR (out[(size_t) i], 0.0f, 1e-7f) << i;

    double cross = 0.0, power = 0.0;
    for (size_t m = 0; m < 442; ++m)
        cross += (double) out[2 * m + 12] * source[m], power += (double) source[m] * source[m];
    const auto gain = (float) (cross / power);
    for (size_t m = 0; m < 442; ++m)
        EXPECT_NEAR (out[2 * m + 12], gain * source[m], 2e-6f) << m;
}

// Other rates above 44.1 kHz stretch the first c source taps over 896 taps.
struct RateCase { double rate; int inputCount; };
class ConvertedRates : public ::testing::TestWithParam<RateCase> {};

TEST_P (ConvertedRates, StretchTheFirstTapsOverAllTaps)
{
    const auto c = GetParam();
    EXPECT_EQ ((int) std::floor (896.0f / ((float) c.rate / 44100.0f)), c.inputCount);

    auto engine = loaded (8, c.rate, 256);
    const auto out = impulseResponse (*engine, 256);
    EXPECT_NEAR (sumOfSquares (out, 0, taps), 0.25, 1e-5);
    EXPECT_LT (sumOfSquares (out, taps), 1e-12);

    // Band-limited interpolation of the source at the new sample times: the converted taps
    // must follow it, up to the level that the normalisation sets.
    const auto source = fileTaps (8);
    const double step = 44100.0 / c.rate;
    const int compared = (int) ((c.inputCount - 64) / step);
    std::vector<double> ideal ((size_t) compared);
    for (int j = 0; j < compared; ++j)
    {
        const double t = j * step;
        for (int k = std::max (0, (int) t - 64); k < (int) t + 64; ++k)
        {
            const double x = t - k;
            const double window = 0.5 + 0.5 * std::cos (M_PI * x / 64.0);
            ideal[(size_t) j] += source[(size_t) k] * (x == 0.0 ? 1.0 : std::sin (M_PI * x) / (M_PI * x)) * window;
        }
    }

    double cross = 0.0, power = 0.0, energy = 0.0;
    for (size_t j = 0; j < ideal.size(); ++j)
        cross += out[j] * ideal[j], power += ideal[j] * ideal[j], energy += (double) out[j] * out[j];
    const double gain = cross / power;
    double error = 0.0;
    for (size_t j = 0; j < ideal.size(); ++j)
        error += (out[j] - gain * ideal[j]) * (out[j] - gain * ideal[j]);

    EXPECT_LT (error / energy, 1e-3);
}

INSTANTIATE_TEST_SUITE_P (HostRates, ConvertedRates,
    ::testing::Values (RateCase { 48000.0, 823 }, RateCase { 96000.0, 411 }, RateCase { 192000.0, 205 }));

TEST (Convolution, ANewImpulseAfterARateChangeIsConvertedForTheNewRate)
{
    Convolution engine;
    engine.requestImpulse (1, 48000.0, 256);
    ASSERT_TRUE (waitUntilReady (engine));
    engine.requestImpulse (1, 96000.0, 256);
    ASSERT_TRUE (waitUntilReady (engine));
    engine.requestImpulse (4, 96000.0, 256);
    ASSERT_TRUE (waitUntilReady (engine));

    auto fresh = loaded (4, 96000.0, 256);
    EXPECT_EQ (impulseResponse (engine, 256), impulseResponse (*fresh, 256));
}

TEST (Convolution, TheSameRequestAgainKeepsTheHistory)
{
    const auto input = testsignals::sine (330.0, 44100.0, 2048);
    auto reference = loaded (5, 44100.0, 256);
    const auto expected = run (*reference, input, 256);

    auto engine = loaded (5, 44100.0, 256);
    auto out = input;
    engine->processMono (out.data(), 1024);
    engine->requestImpulse (5, 44100.0, 200);   // same transform length: nothing to rebuild
    ASSERT_TRUE (waitUntilReady (*engine));
    engine->processMono (out.data() + 1024, 1024);

    EXPECT_LT (testsignals::maxDifference (out, expected, out.size()), 1e-6f);
}

TEST (Convolution, ClearedHistoryStartsFromSilence)
{
    auto engine = loaded (3, 44100.0, 256);
    run (*engine, testsignals::sine (200.0, 44100.0, 1024), 256);
    engine->clearHistory();
    EXPECT_EQ (sumOfSquares (run (*engine, std::vector<float> (1024, 0.0f), 256)), 0.0);
}

TEST (Convolution, RequestsDuringALoadEndWithTheLatest)
{
    Convolution engine;
    engine.requestImpulse (1, 48000.0, 4000);
    engine.requestImpulse (6, 96000.0, 64);
    engine.requestImpulse (7, 192000.0, 512);
    ASSERT_TRUE (waitUntilReady (engine));
    EXPECT_EQ (engine.getTransformLength(), 2048);

    auto fresh = loaded (7, 192000.0, 512);
    EXPECT_EQ (impulseResponse (engine, 512), impulseResponse (*fresh, 512));
}

TEST (Convolution, DestructionDuringALoadWaitsForTheWorker)
{
    for (int i = 0; i < 4; ++i)
    {
        auto engine = std::make_unique<Convolution>();
        engine->requestImpulse (i, 48000.0, 8000);
        engine.reset();
    }
    SUCCEED();
}

// Engines share the taps of an entry and rate instead of each converting them again; the
// shared copy must be exactly what a fresh conversion gives.
struct SharedTapsCase { int index; double rate; };
class SharedTaps : public ::testing::TestWithParam<SharedTapsCase> {};

TEST_P (SharedTaps, AreBitIdenticalToAFreshConversion)
{
    const auto c = GetParam();
    ImpulseRateConverter converter;
    std::array<float, taps> fresh {}, first {}, again {};
    ASSERT_TRUE (Convolution::makeTaps (c.index, c.rate, fresh, converter));
    ASSERT_TRUE (Convolution::loadTaps (c.index, c.rate, first, converter));
    ASSERT_TRUE (Convolution::loadTaps (c.index, c.rate, again, converter));
    EXPECT_EQ (first, fresh);
    EXPECT_EQ (again, fresh);
}

INSTANTIATE_TEST_SUITE_P (EntriesAndRates, SharedTaps,
    ::testing::Values (SharedTapsCase { 0, 44100.0 }, SharedTapsCase { 4, 48000.0 },
                       SharedTapsCase { 7, 88200.0 }, SharedTapsCase { 8, 96000.0 }));
