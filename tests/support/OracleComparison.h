#pragma once

#include "support/GadgetHarness.h"

#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

// Comparing a gadget with a plain per-sample reference of its formulas: a guitar-like input,
// irregular block splits, the two run side by side and the error level relative to the
// reference's level.
namespace gadgettest
{
// Plucked notes: each a few harmonics that die away, the upper ones faster, with a sharp
// attack; a new note every fifth of a second, the right side a little quieter and later, so
// envelopes rise and fall and the two sides differ.
inline Stereo pluckedNotes (double sampleRate, int numSamples)
{
    static constexpr double notes[] { 82.41, 196.0, 329.63, 123.47, 246.94, 110.0, 440.0, 164.81 };
    const int noteLength = (int) (0.2 * sampleRate);
    Stereo s (numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const int note = i / noteLength;
        const double t = (double) (i % noteLength) / sampleRate;
        const double f = notes[note % 8];
        double left = 0.0, right = 0.0;
        for (int h = 1; h <= 6; ++h)
        {
            const double decay = std::exp (-t * (4.0 + 3.0 * h));
            const double phase = 2.0 * M_PI * f * h * t;
            left += decay * std::sin (phase) / h;
            right += decay * std::sin (phase - 0.3 * h) / h;
        }
        const double attack = std::min (1.0, t * 2000.0);
        s.left[(size_t) i] = (float) (0.6 * attack * left);
        s.right[(size_t) i] = (float) (0.45 * attack * right);
    }
    return s;
}

// Block lengths that change from call to call, as some hosts send them; 0 as the first entry
// of a pattern stands for "the whole signal at once".
inline std::vector<int> blockPattern (int which)
{
    switch (which)
    {
        case 0:  return { 0 };
        case 1:  return { 128 };
        case 2:  return { 1, 31, 64, 7, 300, 2, 517, 128 };
        default: return { 2048, 1, 33 };
    }
}

// One block of a processor of sideBySide.
template <typename Processor>
void processBlock (Processor& processor, Stereo& s, int start, int length)
{
    if constexpr (std::is_base_of_v<Gadgets, Processor>)
        processor.process (s.left.data() + start, s.right.data() + start, length, 120.0f);
    else
        processor.process (s.left.data() + start, s.right.data() + start, length);
}

// Calls run (start, length) over numSamples in the blocks of the pattern, repeated.
template <typename Fn>
void forEachBlock (int numSamples, const std::vector<int>& pattern, Fn&& run)
{
    size_t next = 0;
    for (int start = 0; start < numSamples;)
    {
        const int wanted = pattern[next++ % pattern.size()];
        const int length = wanted <= 0 ? numSamples - start : std::min (wanted, numSamples - start);
        run (start, length);
        start += length;
    }
}

// Feeds the same input, in the same blocks (a pattern as blockPattern gives them), to each of
// the processors and returns their outputs in that order. A processor is a gadget, played at
// 120 BPM, or a reference with process (left, right, numSamples).
template <typename... Processors>
std::array<Stereo, sizeof... (Processors)> sideBySide (const Stereo& input, const std::vector<int>& blocks,
                                                      Processors&... processors)
{
    std::array<Stereo, sizeof... (Processors)> outputs;
    outputs.fill (input);
    forEachBlock (input.size(), blocks, [&] (int start, int length)
    {
        auto* out = outputs.data();
        (processBlock (processors, *out++, start, length), ...);
    });
    return outputs;
}

// Root-mean-square of the difference over root-mean-square of the reference, both channels.
inline double relativeErrorLevel (const Stereo& output, const Stereo& reference)
{
    double error = 0.0, level = 0.0;
    for (size_t i = 0; i < reference.left.size(); ++i)
    {
        for (const auto* pair : { &output.left, &output.right })
        {
            const auto& ref = pair == &output.left ? reference.left : reference.right;
            const double d = (double) (*pair)[i] - (double) ref[i];
            error += d * d;
            level += (double) ref[i] * (double) ref[i];
        }
    }
    return level > 0.0 ? std::sqrt (error / level) : std::sqrt (error);
}
} // namespace gadgettest
