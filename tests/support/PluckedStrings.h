#pragma once

#include "support/GadgetHarness.h"

#include <cmath>
#include <vector>

// A guitar-like stereo test signal: plucked notes whose harmonics die away, the upper ones
// faster, with a short noisy pick attack, a new note every 0.2 s and a different line on
// each side. Peaks reach about the given level, rests between notes fall towards silence.
namespace testsignals
{
inline gadgettest::Stereo pluckedStrings (double sampleRate, int numSamples, float level)
{
    static constexpr double notesLeft[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 98.0 };
    static constexpr double notesRight[] = { 329.63, 246.94, 392.0, 110.0, 164.81, 523.25, 73.42 };

    gadgettest::Stereo s (numSamples);
    juce::Random random (11);
    const int noteLength = (int) (0.2 * sampleRate);

    for (int side = 0; side < 2; ++side)
    {
        auto& out = side == 0 ? s.left : s.right;
        const double* notes = side == 0 ? notesLeft : notesRight;
        for (int i = 0; i < numSamples; ++i)
        {
            const int note = i / noteLength;
            const double t = (double) (i % noteLength) / sampleRate;
            const double f = notes[note % 7];
            double v = 0.0;
            for (int h = 1; h <= 12 && h * f < 0.45 * sampleRate; ++h)
                v += std::exp (-t * (6.0 + 4.0 * h)) * std::sin (2.0 * M_PI * h * f * t + h) / h;
            if (t < 0.004)
                v += (random.nextDouble() - 0.5) * (1.0 - t / 0.004);   // the pick
            // Alternate loud and soft notes, so the envelopes and the tube swing widely.
            out[(size_t) i] = (float) (v * level * (note % 2 == 0 ? 0.6 : 0.15));
        }
    }
    return s;
}
} // namespace testsignals
