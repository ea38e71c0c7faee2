// The sound of every pedal, pinned to the bit. Each case renders a short stereo phrase through
// one pedal in a slot and compares a hash of the output's float bits with the one recorded in
// sound-lock.txt beside this file. Work on the structure of the sound code (shared blocks,
// vector layers, stages) must leave every hash where it is.
//
// Re-recording is the only way to move a hash, and is done only when a change of sound is
// intended: run the test with FRETWERK_WRITE_SOUND_LOCK=1 in the environment, and it writes
// the file from the code as it stands instead of comparing; commit the file with the change.

#include "gadgets/GadgetSlot.h"
#include "support/GadgetHarness.h"
#include "support/PluckedStrings.h"
#include "support/RepeatableGadgets.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace gadgettest;

namespace
{
const char* const lockFile = FRETWERK_SOUND_LOCK;

bool recordingWanted()
{
    const char* value = std::getenv ("FRETWERK_WRITE_SOUND_LOCK");
    return value != nullptr && std::strcmp (value, "1") == 0;
}

//==============================================================================
struct LockCase
{
    int pedal;
    Controls controls;
    bool selectsImpulse;
    int impulse;
    double rate;
    int block;
    bool hot;
};

std::string keyOf (const LockCase& c)
{
    std::ostringstream key;
    key << "pedal " << c.pedal << ", " << c.rate << " Hz, block " << c.block << ", hot " << (c.hot ? "on" : "off")
        << ", controls " << c.controls[0] << " " << c.controls[1] << " " << c.controls[2] << " " << c.controls[3];
    if (c.selectsImpulse)
        key << ", impulse " << c.impulse;
    return key.str();
}

// Each pedal at its defaults, at the lowest and highest corner of its controls and at a point
// between the grid positions the other tests use; the convolver also with two more of its
// impulses. Each setting plays at three host rates, in blocks of 64 and in blocks of 1000 (not
// a power of two, so the convolver's 64-sample partitions end inside a block), once through
// the tube stage and once without; which of the two block sizes goes through the tube turns
// from one setting to the next, so every pedal meets all four pairings at every rate.
std::vector<LockCase> lockCases()
{
    const GadgetSlot fresh;
    std::vector<LockCase> cases;

    for (int pedal = 0; pedal < GadgetSlot::numGadgets; ++pedal)
    {
        const auto& g = fresh.getGadget (pedal);
        Controls defaults;
        for (size_t k = 0; k < defaults.size(); ++k)
            defaults[k] = g.controlValues[k].load();

        std::vector<std::pair<Controls, int>> settings;
        for (const auto& c : { defaults, Controls { 0.0f, 0.0f, 0.0f, 0.0f }, Controls { 1.0f, 1.0f, 1.0f, 1.0f },
                               Controls { 0.3f, 0.85f, 0.6f, 0.15f } })
            if (std::none_of (settings.begin(), settings.end(), [&c] (const auto& s) { return s.first == c; }))
                settings.push_back ({ c, 0 });

        // The selector offers impulses 0 to 7.
        if (g.hasImpulseSelector)
            for (const int impulse : { 3, 7 })
                settings.push_back ({ defaults, impulse });

        for (const double rate : { 44100.0, 48000.0, 96000.0 })
            for (size_t s = 0; s < settings.size(); ++s)
                for (const int block : { 64, 1000 })
                    cases.push_back ({ pedal, settings[s].first, g.hasImpulseSelector, settings[s].second, rate,
                                       block, (block == 64) == (s % 2 == 1) });
    }
    return cases;
}

//==============================================================================
// A quarter of a second of plucked notes, a different line on each side.
Stereo phrase (double rate)
{
    return testsignals::pluckedStrings (rate, (int) (rate / 4), 0.8f);
}

// Every case plays through the same slot, set up afresh as a host does it (controls, prepare,
// reset), so whatever a case leaves behind that the set-up fails to clear reaches the next
// case and changes its sound: the lock also holds prepare and reset to a clean start. In the
// first case of each pedal after the first, the slot also takes the pedal over from the one
// before and resets it once more, which gives the rotor other starting angles there than in
// its later cases.
Stereo render (GadgetSlot& slot, const LockCase& c, Stereo s)
{
    auto& g = slot.getGadget (c.pedal);
    slot.select (c.pedal);
    g.setParameters (c.controls[0], c.controls[1], c.controls[2], c.controls[3], c.impulse);
    slot.prepare (c.rate, c.block);
    seedRandomDraws (g, 42);
    slot.reset();
    EXPECT_TRUE (testwait::waitFor ([&] { return g.impulsesReady(); })) << keyOf (c);

    for (int start = 0; start < s.size(); start += c.block)
        slot.process (s.left.data() + start, s.right.data() + start, std::min (c.block, s.size() - start), 120.0f,
                      c.hot);
    return s;
}

struct Fingerprint
{
    std::uint64_t hash = 0;
    double rms = 0.0;
    double peak = 0.0;
};

// FNV-1a over every sample's bit pattern, low byte first, the left side and then the right,
// with the RMS and peak over both sides.
Fingerprint fingerprintOf (const Stereo& s)
{
    std::uint64_t hash = 14695981039346656037ull;
    double sumOfSquares = 0.0;
    for (const auto* side : { &s.left, &s.right })
    {
        for (const float x : *side)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
            sumOfSquares += (double) x * (double) x;
        }
    }
    return { hash, std::sqrt (sumOfSquares / (2.0 * s.size())), (double) peak (s) };
}

//==============================================================================
// What may legitimately differ from one processor to another: the convolution engine's own
// kernels use 256-bit fused multiply-adds where the processor has them, the FFT library picks
// its vector code by what the processor offers, and the C library its versions of expf and
// sin by the same units. All promise the same result only up to float rounding. Decided here
// as the engine and the library decide it.
std::string convolutionArithmetic()
{
    std::string kernels = "plain", transforms = "builtin";
   #if (defined (__x86_64__) || defined (__i386__)) && defined (__GNUC__) && ! defined (_WIN32)
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        kernels = "avx2+fma";
   #endif
   #if ! FRETWERK_FFT_BUILTIN
    transforms = "fftw";
    #if (defined (__x86_64__) || defined (__i386__)) && defined (__GNUC__)
    transforms += __builtin_cpu_supports ("avx") ? " avx" : " sse2";
    #endif
   #endif
    return "kernels " + kernels + ", transforms " + transforms;
}

//==============================================================================
struct Recording
{
    std::string convolution;
    std::map<std::string, Fingerprint> cases;
    std::vector<std::string> faults;    // lines that could not be read, keys given twice
};

// A case is its key followed by the hash, the RMS and the peak, separated by spaces; lines
// starting with # are remarks.
bool readRecording (Recording& recording)
{
    std::ifstream in (lockFile);
    if (! in)
        return false;

    const std::string convolutionTag = "convolution ";
    for (std::string line; std::getline (in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.compare (0, convolutionTag.size(), convolutionTag) == 0)
        {
            recording.convolution = line.substr (convolutionTag.size());
            continue;
        }

        std::istringstream fields (line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back (word);

        Fingerprint f;
        std::string key;
        bool readable = words.size() > 3;
        if (readable)
        {
            for (size_t i = 0; i + 3 < words.size(); ++i)
                key += (i == 0 ? "" : " ") + words[i];

            char* end = nullptr;
            f.hash = std::strtoull (words[words.size() - 3].c_str(), &end, 16);
            readable = *end == '\0';
            f.rms = std::strtod (words[words.size() - 2].c_str(), &end);
            readable = readable && *end == '\0';
            f.peak = std::strtod (words.back().c_str(), &end);
            readable = readable && *end == '\0';
        }

        if (! readable)
            recording.faults.push_back ("unreadable line: " + line);
        else if (! recording.cases.emplace (key, f).second)
            recording.faults.push_back ("recorded twice: " + key);
    }
    return true;
}

void writeRecording (const GadgetSlot& slot, const std::vector<LockCase>& cases,
                     const std::vector<Fingerprint>& prints)
{
    std::ofstream out (lockFile);
    ASSERT_TRUE (out) << "cannot write " << lockFile;

    out << "# The sound of every pedal, as SoundLockTest renders it. Recorded again only when a change of\n"
           "# sound is intended, by running the test with FRETWERK_WRITE_SOUND_LOCK=1.\n"
           "#\n"
           "# Each case: its key, a 64-bit FNV-1a hash of the output's float bits (left side, then right),\n"
           "# and the output's RMS and peak over both sides.\n"
           "#\n"
           "# The convolution arithmetic of the processor that recorded it:\n"
        << "convolution " << convolutionArithmetic() << "\n#\n";

    for (int pedal = 0; pedal < GadgetSlot::numGadgets; ++pedal)
        out << "# pedal " << pedal << ": " << slot.getGadget (pedal).name << "\n";

    out << std::setprecision (9);
    for (size_t i = 0; i < cases.size(); ++i)
        out << keyOf (cases[i]) << "  " << std::hex << std::setw (16) << std::setfill ('0') << prints[i].hash
            << std::dec << "  " << prints[i].rms << "  " << prints[i].peak << "\n";

    ASSERT_TRUE (out.good()) << "cannot write " << lockFile;
}

// Level and peak within 1e-5 of the recording's: -100 dB, far below anything audible, and
// far above what the two kinds of convolution kernel make of them (they were a few parts in
// ten million apart when this was written).
bool closeEnough (double value, double recorded)
{
    return std::abs (value - recorded) <= 1.0e-5 * std::abs (recorded);
}
} // namespace

//==============================================================================
TEST (SoundLock, EveryPedalSoundsAsRecorded)
{
    const auto cases = lockCases();
    std::map<double, Stereo> phrases;
    for (const auto& c : cases)
        if (phrases.count (c.rate) == 0)
            phrases[c.rate] = phrase (c.rate);

    // Every case is played, recorded or not: each one starts where the one before left the slot.
    GadgetSlot slot;
    std::vector<Fingerprint> prints;
    for (const auto& c : cases)
        prints.push_back (fingerprintOf (render (slot, c, phrases[c.rate])));

    if (recordingWanted())
    {
        writeRecording (slot, cases, prints);
        std::cout << "recorded " << cases.size() << " cases in " << lockFile << "\n";
        return;
    }

    Recording recording;
    ASSERT_TRUE (readRecording (recording)) << "no recording in " << lockFile
                                            << "; FRETWERK_WRITE_SOUND_LOCK=1 makes one";

    // On a processor like the recording's every pedal must give the same bits. One of another
    // kind runs other code in more places than the convolution (the two convolving pedals'
    // kernels and transforms, and the C library's own versions of expf and sin, chosen by the
    // same units), so there every pedal is held to its level and peak only.
    const bool sameArithmetic = recording.convolution == convolutionArithmetic();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        const auto key = keyOf (c);
        const auto recorded = recording.cases.find (key);
        if (recorded == recording.cases.end())
        {
            ADD_FAILURE() << "not recorded: " << key;
            continue;
        }

        const auto& now = prints[i];
        const auto& then = recorded->second;
        const auto where = ::testing::Message() << key << " (" << slot.getGadget (c.pedal).name << "): RMS "
                                                << std::setprecision (9) << now.rms << ", recorded " << then.rms
                                                << "; peak " << now.peak << ", recorded " << then.peak;

        if (sameArithmetic)
        {
            EXPECT_EQ (now.hash, then.hash) << where;
        }
        else
        {
            EXPECT_TRUE (closeEnough (now.rms, then.rms)) << where;
            EXPECT_TRUE (closeEnough (now.peak, then.peak)) << where;
        }
    }
}

// A case added or removed without recording again would otherwise go unnoticed: an added one
// would never be checked, a removed one would silently stop pinning its sound.
TEST (SoundLock, RecordingHoldsExactlyTheCasesPlayed)
{
    if (recordingWanted())
        GTEST_SKIP() << "recording";

    Recording recording;
    ASSERT_TRUE (readRecording (recording)) << "no recording in " << lockFile;
    for (const auto& fault : recording.faults)
        ADD_FAILURE() << fault;

    std::set<std::string> played;
    for (const auto& c : lockCases())
        EXPECT_TRUE (played.insert (keyOf (c)).second) << "played twice: " << keyOf (c);

    for (const auto& key : played)
        EXPECT_EQ (recording.cases.count (key), 1u) << "played but not recorded: " << key;
    for (const auto& [key, print] : recording.cases)
        EXPECT_EQ (played.count (key), 1u) << "recorded but no longer played: " << key;

    EXPECT_FALSE (recording.convolution.empty()) << "the recording does not say which convolution arithmetic made it";
}
