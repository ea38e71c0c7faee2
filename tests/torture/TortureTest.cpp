#include "core/FretwerkAudioProcessor.h"
#include "support/RepeatableGadgets.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// Every gadget at every host rate and block size, with its controls at 0, 0.5 and 1 and with
// the harshest ordinary inputs. FRETWERK_TORTURE=full takes every combination of the three
// control positions; the default (short) run sets all controls alike.

namespace
{
constexpr double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 };
constexpr int blockSizes[] = { 1, 2, 17, 64, 511, 4096, 16384 };

bool fullRun()
{
    const char* mode = std::getenv ("FRETWERK_TORTURE");
    return mode != nullptr && std::strcmp (mode, "full") == 0;
}

enum class Signal { silence, noise, sine, dc };
constexpr Signal signals[] = { Signal::silence, Signal::noise, Signal::sine, Signal::dc };

void fill (std::vector<float>& l, std::vector<float>& r, Signal signal, double rate)
{
    juce::Random random (42);
    for (size_t i = 0; i < l.size(); ++i)
    {
        float x = 0.0f;
        switch (signal)
        {
            case Signal::silence: x = 0.0f; break;
            case Signal::noise:   x = random.nextFloat() * 2.0f - 1.0f; break;
            case Signal::sine:    x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) i / rate); break;
            case Signal::dc:      x = 1.0f; break;
        }
        l[i] = x;
        r[i] = signal == Signal::noise ? random.nextFloat() * 2.0f - 1.0f : x;
    }
}

std::vector<std::array<float, 4>> settings (int numControls)
{
    if (! fullRun())
        return { { 0.0f, 0.0f, 0.0f, 0.0f }, { 0.5f, 0.5f, 0.5f, 0.5f }, { 1.0f, 1.0f, 1.0f, 1.0f } };

    std::vector<std::array<float, 4>> out;
    int count = 1;
    for (int c = 0; c < numControls; ++c)
        count *= 3;
    for (int k = 0; k < count; ++k)
    {
        std::array<float, 4> v { 0.5f, 0.5f, 0.5f, 0.5f };
        for (int c = 0, rest = k; c < numControls; ++c, rest /= 3)
            v[(size_t) c] = 0.5f * (float) (rest % 3);
        out.push_back (v);
    }
    return out;
}

// The largest output magnitude each gadget may reach from inputs within ±1, by ALGO index.
// Rureroveza's feedback comb holds 0.99 of its delayed output, so DC settles at 1/(1 - 0.99)
// = 100 and nothing exceeds it. The others are the worst case measured over the whole matrix
// with about a factor of two of headroom: the formant filter and the phaser ring to about 40
// and 18 times the input, the picking delay's feedback and the convolver's taps on DC sum to
// about 16 and 12, the reverb, tone stack, diode ladder, recorder and rotor reach a few times
// full scale, and the gate, crusher, swell and feedback generator stay near it.
constexpr float outputBounds[GadgetSlot::numGadgets] = {
    100.5f,   // Rureroveza (comb): analytic 100
    1.1f,     // Zuzeza (gate): 1.0
    2.0f,     // Zoruduvodo (feedback generator): 0.73
    6.0f,     // Zeverodaz (diode ladder): 3.2
    24.0f,    // Varuroveda (convolution): 12.3
    36.0f,    // Rozur Arizoz (phaser): 18.2
    32.0f,    // Deriv Idiviz (picking delay): 16.0
    2.0f,     // Zed Iveridi (crusher): 1.0
    6.0f,     // Dozoreradadod (recorder): 3.0
    8.0f,     // Diduvav Ivero (plate reverb): 4.7
    64.0f,    // Vozid Ezuzo Zoved (formant filter): 40.2
    8.0f,     // Vaduzavadura RA (tone stack): 3.8
    6.0f,     // Dazari Rovazi (rotor): 2.7
    3.0f      // Zudirire (swell): 1.5
};

class GadgetTorture : public ::testing::TestWithParam<int> {};
} // namespace

TEST_P (GadgetTorture, StaysFiniteAndBounded)
{
    const int algo = GetParam();
    GadgetSlot slot;
    auto& g = slot.getGadget (algo);
    float peak = 0.0f;
    long runs = 0;

    for (double rate : rates)
    {
        for (int block : blockSizes)
        {
            g.setParameters (0.5, 0.5, 0.5, 0.5, 0);
            g.prepare (rate, block);
            ASSERT_TRUE (testwait::waitFor ([&] { return g.impulsesReady(); }));

            const size_t length = (size_t) std::max (1024, block);
            std::vector<float> l (length), r (length);

            for (const auto& v : settings (g.numControls))
            {
                for (Signal signal : signals)
                {
                    g.setParameters (v[0], v[1], v[2], v[3], 0);
                    g.reset();
                    fill (l, r, signal, rate);
                    for (size_t pos = 0; pos < length; pos += (size_t) block)
                        g.process (l.data() + pos, r.data() + pos, (int) std::min ((size_t) block, length - pos), 120.0f);
                    ++runs;

                    for (size_t i = 0; i < length; ++i)
                    {
                        const float m = std::max (std::abs (l[i]), std::abs (r[i]));
                        ASSERT_TRUE (std::isfinite (m) && m <= outputBounds[algo])
                            << g.name << " at " << rate << " Hz, block " << block << ", controls " << v[0] << " " << v[1]
                            << " " << v[2] << " " << v[3] << ", signal " << (int) signal << ", sample " << i << ": " << m;
                        peak = std::max (peak, m);
                    }
                }
            }
        }
    }
    std::cout << "[ torture  ] " << g.name << ": " << runs << " runs, peak " << peak << std::endl;
}

INSTANTIATE_TEST_SUITE_P (EveryGadget, GadgetTorture, ::testing::Range (0, GadgetSlot::numGadgets));

// The whole processor as a careless host drives it: blocks far beyond the prepared size, a
// new rate between two blocks, every slot busy with HOT on and a gadget change per round.
TEST (ProcessorTorture, BlocksBeyondThePreparedSizeAndRateChanges)
{
    juce::ScopedJuceInitialiser_GUI gui;   // the processor's look-and-feel loads fonts and pictures
    FretwerkAudioProcessor p;
    for (int s = 0; s < 4; ++s)
    {
        p.setParameter (ParameterBank::indexOf (s, ParameterBank::enabled), 1.0f);
        p.setParameter (ParameterBank::indexOf (s, ParameterBank::hot), 1.0f);
    }
    juce::MidiBuffer midi;
    juce::Random random (5);
    int round = 0;

    for (double rate : rates)
    {
        p.prepareToPlay (rate, 512);
        for (int block : blockSizes)
        {
            for (int s = 0; s < 4; ++s)
                p.setParameter (ParameterBank::indexOf (s, ParameterBank::algo), (float) ((round + 3 * s) % 14) / 13.0f);
            ++round;

            juce::AudioBuffer<float> buffer (2, block);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
            p.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << rate << " Hz, block " << block;
        }
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
