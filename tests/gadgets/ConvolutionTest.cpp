#include "gadgets/Convolution.h"
#include "gadgets/dsp/HalfBandResampler.h"
#include "support/Signals.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>
#include <string>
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
    EXPECT_TRUE (ImpulseLibrary::decode (index, raw));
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

// The engine against a direct convolution of its own taps in double precision: random input
// in random block lengths from 1 up to the requested block size. Partitioned transforms may
// only differ from the direct sum by float rounding, far below -100 dB of the output.
// Both kernel widths are checked wherever the processor has the wider one.
struct EquivalenceCase { int index; double rate; int requestedBlock; bool wideKernels; };
class MatchesDirectConvolution : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P (MatchesDirectConvolution, InAnySplitOfBlocks)
{
    const auto c = GetParam();
    auto engine = std::make_unique<Convolution> (c.wideKernels);
    engine->requestImpulse (c.index, c.rate, c.requestedBlock);
    ASSERT_TRUE (waitUntilReady (*engine));
    const auto& h = engine->getTaps();

    const int length = 3 * taps + 2 * c.requestedBlock;
    const auto input = testsignals::noise (length, c.requestedBlock + c.index, 0.5f);
    auto out = input;
    std::mt19937 random ((unsigned) (c.requestedBlock * 31 + c.index));
    std::uniform_int_distribution<int> blockLength (1, c.requestedBlock);
    for (int start = 0; start < length;)
    {
        const int n = std::min (blockLength (random), length - start);
        engine->processMono (out.data() + start, n);
        start += n;
    }

    double signal = 0.0, error = 0.0;
    for (int i = 0; i < length; ++i)
    {
        double y = 0.0;
        for (int k = 0; k <= std::min (i, taps - 1); ++k)
            y += (double) h[(size_t) k] * input[(size_t) (i - k)];
        signal += y * y;
        error += (out[(size_t) i] - y) * (out[(size_t) i] - y);
    }
    ASSERT_GT (signal, 0.0);
    const double errorDb = 10.0 * std::log10 (error / signal);
    RecordProperty ("errorDb", std::to_string (errorDb));
    EXPECT_LT (errorDb, -100.0);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, MatchesDirectConvolution,
    ::testing::Values (EquivalenceCase { 2, 44100.0, 1, true }, EquivalenceCase { 0, 44100.0, 32, true },
                       EquivalenceCase { 5, 48000.0, 129, true }, EquivalenceCase { 0, 48000.0, 512, true },
                       EquivalenceCase { 7, 96000.0, 4096, true }, EquivalenceCase { 1, 96000.0, 63, true },
                       EquivalenceCase { 0, 48000.0, 512, false }, EquivalenceCase { 7, 96000.0, 4096, false },
                       EquivalenceCase { 3, 44100.0, 37, false }));

// The requested block size is only the caller's promise; the result is the same, up to the
// last bit of a float, whatever was requested and however the input is split, blocks longer
// than requested included.
TEST (Convolution, OutputDoesNotDependOnTheBlockSizeOrTheSplit)
{
    const auto input = testsignals::noise (5 * taps, 3);
    auto reference = loaded (4, 48000.0, 4096);
    const auto expected = run (*reference, input, 4096);

    for (const auto& [requested, processed] : { std::pair { 1, 1 }, std::pair { 64, 1000 }, std::pair { 129, 65 },
                                               std::pair { 2048, 7 }, std::pair { 32, 63 } })
    {
        auto engine = loaded (4, 48000.0, requested);
        EXPECT_LT (testsignals::maxDifference (run (*engine, input, processed), expected), 1e-6f)
            << requested << " " << processed;
    }
}

// A unit impulse returns the 896 normalised taps and then silence, however the input is split.
struct SplitCase { int requestedBlock; int processedBlock; };
class ImpulseThroughEngine : public ::testing::TestWithParam<SplitCase> {};

TEST_P (ImpulseThroughEngine, ReturnsTheNormalisedTapsThenZeros)
{
    const auto c = GetParam();
    auto engine = loaded (2, 44100.0, c.requestedBlock);

    const auto expected = normalised (fileTaps (2));
    const auto out = impulseResponse (*engine, c.processedBlock, 3 * taps);

    EXPECT_NEAR (sumOfSquares (out, 0, taps), 0.25, 1e-5);
    EXPECT_LT (testsignals::maxDifference (out, expected, taps), 2e-6f);
    EXPECT_LT (sumOfSquares (out, taps), 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Splits, ImpulseThroughEngine,
    ::testing::Values (SplitCase { 1, 1 }, SplitCase { 129, 129 }, SplitCase { 129, 7 }, SplitCase { 64, 64 },
                       SplitCase { 512, 100 }, SplitCase { 4096, 4096 }, SplitCase { 64, 1000 }, SplitCase { 256, 2688 }));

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
    engine->requestImpulse (5, 44100.0, 200);   // only the block size differs: nothing to rebuild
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

// Clearing the history, or loading another impulse, in the middle of a partition leaves
// nothing of the earlier input behind: the engine then matches a fresh one.
class RestartsMidPartition : public ::testing::TestWithParam<bool> {};

TEST_P (RestartsMidPartition, LikeAFreshEngine)
{
    const bool reload = GetParam();
    auto engine = loaded (3, 48000.0, 100);
    run (*engine, testsignals::noise (1000, 5), 100);   // 1000 is not a multiple of the partition
    if (reload)
    {
        engine->requestImpulse (6, 48000.0, 100);
        ASSERT_TRUE (waitUntilReady (*engine));
    }
    else
    {
        engine->clearHistory();
    }

    auto fresh = loaded (reload ? 6 : 3, 48000.0, 100);
    const auto input = testsignals::noise (3 * taps, 6);
    EXPECT_LT (testsignals::maxDifference (run (*engine, input, 100), run (*fresh, input, 100)), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (ClearOrReload, RestartsMidPartition, ::testing::Bool());

TEST (Convolution, RequestsDuringALoadEndWithTheLatest)
{
    Convolution engine;
    engine.requestImpulse (1, 48000.0, 4000);
    engine.requestImpulse (6, 96000.0, 64);
    engine.requestImpulse (7, 192000.0, 512);
    ASSERT_TRUE (waitUntilReady (engine));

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
    ASSERT_TRUE (ImpulseLibrary::makeTaps (c.index, c.rate, fresh, converter));
    ASSERT_TRUE (ImpulseLibrary::loadTaps (c.index, c.rate, first, converter));
    ASSERT_TRUE (ImpulseLibrary::loadTaps (c.index, c.rate, again, converter));
    EXPECT_EQ (first, fresh);
    EXPECT_EQ (again, fresh);
}

INSTANTIATE_TEST_SUITE_P (EntriesAndRates, SharedTaps,
    ::testing::Values (SharedTapsCase { 0, 44100.0 }, SharedTapsCase { 4, 48000.0 },
                       SharedTapsCase { 7, 88200.0 }, SharedTapsCase { 8, 96000.0 }));
