#include "gadgets/GadgetSlot.h"
#include "support/GadgetHarness.h"
#include "support/RepeatableGadgets.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

using namespace gadgettest;

// What every gadget promises, whatever its controls, the host's rate and block size: rendering
// allocates nothing; the output stays finite and below the row's bound; a reset starts it over,
// so that the same input gives the same samples to the bit; and where a row gives a tolerance,
// cutting the audio into other blocks moves the output by no more than that share of its peak
// (or of 1, if the peak is smaller: a resonance may ring far louder than its input).
//
// Each row sweeps one gadget over control settings with one input, at each of its rates, from
// a fresh set-up for every setting and block size (controls, prepare, reset, the random draws
// seeded and the impulses loaded). The first block size of a row is the reference for the rest.
namespace
{
constexpr float noLimit = std::numeric_limits<float>::infinity();

using Input = Stereo (*) (double sampleRate);
using Settings = std::function<std::vector<Controls> (int numControls)>;
using BlockTolerance = std::function<float (const Controls&)>;

struct Row
{
    int gadget;                      // catalogue index
    const char* what;                // names the row's tests
    Input input;
    Settings settings;
    std::vector<double> rates;
    std::vector<int> blocks;
    float peakLimit = noLimit;
    BlockTolerance blockTolerance {};   // none: block sizes are not compared
    float inputGain = 1.0f;          // the slot's linear gain, already applied to the input
};

//==============================================================================
Stereo harsh (double)     { return harshNoise(); }
Stereo noise (double)     { return stereoNoise (5000, 0.8f); }
Stereo loudNoise (double) { return stereoNoise (4096, 1.5f, 2); }
Stereo longNoise (double) { return stereoNoise (9000, 0.8f, 11); }
Stereo note (double rate)     { return swellingNote (rate, 4096 + 64); }
Stereo longNote (double rate) { return swellingNote (rate, 48000); }

// Bursts of noise up to 1.5 with silences between, so a gate opens, closes and re-opens.
Stereo bursts (double)
{
    auto s = stereoNoise (4096, 1.5f, 9);
    for (size_t i = 0; i < s.left.size(); ++i)
        if ((i / 700) % 2 == 1)
            s.left[i] = s.right[i] = 0.0f;
    return s;
}

const Settings corners = controlCorners;
const Settings grid = controlGrid;

Settings just (Controls c)
{
    return [c] (int) { return std::vector<Controls> { c }; };
}

BlockTolerance within (float tolerance)
{
    return [tolerance] (const Controls&) { return tolerance; };
}

// An oscillator's phase is summed once per block, and its rounding depends on the split: with
// the oscillator still (its control 2 at 0) only the end-of-block flushing of tiny states
// differs, with it running the phase does too.
BlockTolerance byOscillator (float still, float running)
{
    return [still, running] (const Controls& c) { return c[2] == 0.0f ? still : running; };
}

const std::vector<double> everyHostRate (hostRates.begin(), hostRates.end());
const std::vector<double> playingRates { 44100.0, 48000.0, 96000.0, 192000.0 };
const std::vector<int> upFromOne { 1, 64, 4096 };
const std::vector<int> downToOne { 4096, 64, 1 };

// Catalogue indices.
enum Gadget { comb, gate, feedback, ladder, convolver, phaser, delay, crusher, tape, plate, formant, toneStack, rotor, swell };

std::vector<Row> contractRows()
{
    std::vector<Row> rows;

    // Every gadget at the lowest and highest rates it meets and at an ordinary one, under an
    // input that goes to ten times full scale. Filters designed for a fixed frequency must stay
    // stable when it lies beyond the Nyquist frequency (the recorder's 14 kHz peak once filled it
    // with NaN at 8 and 22.05 kHz), and delay lines must hold their longest delays at 384 kHz.
    // The comb, the picking delay and the formant filter ring beyond 100 with that input at 8
    // and 22.05 kHz, the formant filter at 48 kHz too, so they are held to finite output below
    // 384 kHz (the torture matrix bounds them at full-scale input).
    for (int g = 0; g < GadgetSlot::numGadgets; ++g)
    {
        if (g == comb || g == delay || g == formant)
        {
            rows.push_back ({ g, "lowRates", harsh, corners, { 8000.0, 22050.0, 48000.0 }, upFromOne });
            rows.push_back ({ g, "rates", harsh, corners, { 384000.0 }, upFromOne, 100.0f });
        }
        else
        {
            rows.push_back ({ g, "rates", harsh, corners, { 8000.0, 22050.0, 48000.0, 384000.0 }, upFromOne, 100.0f });
        }
    }

    // The comb's delay swings by thousands of samples, which scales the oscillator's rounding up
    // to about 1 % of the output's peak.
    rows.push_back ({ comb, "notes", note, grid, playingRates, downToOne, noLimit, byOscillator (2e-5f, 0.02f) });
    rows.push_back ({ comb, "playing", longNote, just ({ 0.3f, 0.9f, 0.6f, 0.8f }), { 48000.0 }, { 512 } });

    rows.push_back ({ gate, "driven", harsh, grid, everyHostRate, upFromOne, 100.0f, {}, 10.0f });

    // A howling loop with a gain above 1 lifts the flushing differences to some 1e-5.
    rows.push_back ({ feedback, "notes", note, grid, playingRates, downToOne, noLimit, within (1e-4f) });
    rows.push_back ({ feedback, "playing", longNote, just ({ 0.8f, 0.3f, 0.7f, 0.0f }), { 48000.0 }, { 512 } });

    rows.push_back ({ ladder, "grid", harsh, grid, everyHostRate, upFromOne, 100.0f });

    // Over 5000 samples of a 200 Hz sweep the oscillator's drift reaches a few 1e-3. At
    // 22.05 kHz, corners a sweep would push beyond half the rate are held below it.
    rows.push_back ({ phaser, "noise", noise, corners, everyHostRate, upFromOne, noLimit, within (5e-3f) });

    // A threshold of +20 dB: nothing of ordinary playing gets in.
    rows.push_back ({ delay, "softPlaying", longNote, just ({ 0.1f, 0.0f, 0.0f, 0.0f }), { 44100.0 }, { 4096 } });

    // At 22.05 kHz a 20 kHz cutoff would lie above half the rate and is held below it.
    rows.push_back ({ crusher, "noise", noise, corners, everyHostRate, upFromOne, noLimit, within (1e-6f) });

    rows.push_back ({ plate, "noise", noise, corners, { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 },
                      upFromOne, noLimit, within (1e-6f) });

    // The rounding of the oscillator's phase moves the sharp formants by a hair, about 0.1 % of
    // the output's peak.
    rows.push_back ({ formant, "notes", note, grid, playingRates, downToOne, noLimit, byOscillator (1e-5f, 5e-3f) });
    rows.push_back ({ formant, "playing", longNote, just ({ 0.4f, 0.8f, 0.7f, 0.9f }), { 48000.0 }, { 512 } });

    rows.push_back ({ toneStack, "grid", harsh, grid, everyHostRate, upFromOne, 100.0f });

    rows.push_back ({ rotor, "loudNoise", loudNoise, corners, everyHostRate, upFromOne, 20.0f });
    rows.push_back ({ rotor, "blockSizes", longNoise, just ({ 0.3f, 0.8f, 0.7f, 1.0f }), { 44100.0 },
                      { 9000, 1, 64, 100, 4096 }, noLimit, within (1e-5f) });

    rows.push_back ({ swell, "bursts", bursts, corners, everyHostRate, upFromOne, 5.0f });
    return rows;
}

const std::vector<Row>& rows()
{
    static const auto table = contractRows();
    return table;
}

struct Case
{
    size_t row;
    double rate;
};

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (size_t r = 0; r < rows().size(); ++r)
        for (const double rate : rows()[r].rates)
            out.push_back ({ r, rate });
    return out;
}

// The gadget's name, the row's and the rate: "ZedIveridi_noise_22050".
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    static const auto names = []
    {
        const GadgetSlot slot;
        std::vector<std::string> out;
        for (int g = 0; g < GadgetSlot::numGadgets; ++g)
            out.push_back (slot.getGadget (g).name.removeCharacters (" ").toStdString());
        return out;
    }();
    const auto& row = rows()[info.param.row];
    return names[(size_t) row.gadget] + "_" + row.what + "_" + std::to_string ((int) info.param.rate);
}

//==============================================================================
// The controls given and the gadget reset, its random draws seeded and its impulses loaded.
void restart (Gadgets& g, const Controls& c)
{
    g.setParameters (c[0], c[1], c[2], c[3], 0);
    seedRandomDraws (g, 42);
    g.reset();
    ASSERT_TRUE (testwait::waitFor ([&] { return g.impulsesReady(); }));
}

bool sameBits (const Stereo& a, const Stereo& b)
{
    return a.size() == b.size() && std::memcmp (a.left.data(), b.left.data(), a.left.size() * sizeof (float)) == 0
           && std::memcmp (a.right.data(), b.right.data(), a.right.size() * sizeof (float)) == 0;
}

class GadgetContract : public ::testing::TestWithParam<Case> {};
} // namespace

TEST_P (GadgetContract, HoldsAtEverySettingAndBlockSize)
{
    const auto& row = rows()[GetParam().row];
    const double rate = GetParam().rate;
    GadgetSlot slot;
    auto& g = slot.getGadget (row.gadget);
    g.inputGain = row.inputGain;
    const auto input = row.input (rate);

    for (const auto& c : row.settings (g.numControls))
    {
        Stereo reference;
        for (const int block : row.blocks)
        {
            const auto where = ::testing::Message() << "block " << block << ", controls " << c[0] << " " << c[1] << " "
                                                    << c[2] << " " << c[3];
            g.prepare (rate, block);
            ASSERT_NO_FATAL_FAILURE (restart (g, c)) << where;
            auto out = input;
            const auto allocations = processCountingAllocations (g, out, block);
            ASSERT_EQ (allocations, 0u) << where;
            ASSERT_TRUE (allFinite (out)) << where;
            ASSERT_LT (peak (out), row.peakLimit) << where;

            if (block == row.blocks.front())
            {
                ASSERT_NO_FATAL_FAILURE (restart (g, c)) << where;
                ASSERT_TRUE (sameBits (processed (g, input, block), out)) << where << ": not the same after a reset";
                reference = std::move (out);
            }
            else if (row.blockTolerance)
            {
                ASSERT_LE (maxDifference (reference, out), row.blockTolerance (c) * std::max (1.0f, peak (reference)))
                    << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryGadget, GadgetContract, ::testing::ValuesIn (cases()), caseName);
