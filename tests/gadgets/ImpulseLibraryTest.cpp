/*
 * Checks the built-in impulse library entry by entry: a small RIFF parser written here reads each
 * entry's bytes as a WAV file, and its header fields, name and raw samples are compared with what
 * ImpulseLibrary::decode produces. decode must yield Convolution::numTaps taps, scaled so that the
 * largest magnitude among the first numTaps samples becomes 0.15. A last test checks that indices
 * outside 0 to 8 fall back to entry 0.
 */
#include "gadgets/Convolution.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A minimal reading of the RIFF chunks, independent of the framework's decoder.
struct WavInfo
{
    // These stay zero, with pcm null and name empty, when the matching chunk is absent, so a
    // missing chunk shows up as a failed expectation.
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::string name;
    const unsigned char* pcm = nullptr;
    int pcmBytes = 0;
};

// Little-endian reads. The top byte is cast to unsigned before the 24-bit shift, so a byte of 0x80
// or more does not shift into the sign bit of an int.
unsigned read32 (const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((unsigned) p[3] << 24); }
int read16 (const unsigned char* p)      { return p[0] | (p[1] << 8); }

WavInfo parse (const unsigned char* data, int size)
{
    WavInfo info;
    // The RIFF size in bytes 4 to 7 is not read; the chunk walk below is bounded by the size
    // passed in.
    if (size < 12 || std::memcmp (data, "RIFF", 4) != 0 || std::memcmp (data + 8, "WAVE", 4) != 0)
        return info;

    // Each chunk is an 8-byte header (a four-character id and a 32-bit length) followed by its
    // body, which is padded to an even length.
    for (int pos = 12; pos + 8 <= size;)
    {
        const auto* chunk = data + pos;
        const int length = (int) read32 (chunk + 4);
        const auto* body = chunk + 8;
        if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            info.format = read16 (body);
            info.channels = read16 (body + 2);
            info.rate = (int) read32 (body + 4);
            // Offset 14 of the fmt body holds bits per sample; the byte rate and block align at
            // offsets 8 to 13 are skipped.
            info.bits = read16 (body + 14);
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            info.pcm = body;
            info.pcmBytes = length;
        }
        else if (std::memcmp (chunk, "LIST", 4) == 0 && std::memcmp (body, "INFO", 4) == 0)
        {
            // Sub-chunks of the INFO list start after its four-byte type and follow the same
            // header and padding rule as the outer chunks; only INAM is kept.
            for (int sub = 4; sub + 8 <= length;)
            {
                const int subLength = (int) read32 (body + sub + 4);
                if (std::memcmp (body + sub, "INAM", 4) == 0)
                    info.name = std::string (reinterpret_cast<const char*> (body + sub + 8));
                sub += 8 + subLength + (subLength & 1);
            }
        }
        // Skips the header, the body and any pad byte: a chunk of length 5 advances pos by 8 + 5 +
        // 1 = 14.
        pos += 8 + length + (length & 1);
    }
    return info;
}

int sampleAt (const WavInfo& info, int frame)
{
    // One sample per frame, since the test expects a single channel; bits / 8 gives 2 or 3 bytes.
    const auto* p = info.pcm + frame * (info.bits / 8);
    if (info.bits == 16)
        return (int) (std::int16_t) read16 (p);
    const int v = p[0] | (p[1] << 8) | (p[2] << 16);
    // Sign-extends the 24-bit value: 0xFFFFFF xor 0x800000 is 0x7FFFFF, and minus 0x800000 that
    // gives -1, while 0x000001 becomes 0x800001 - 0x800000 = 1.
    return (v ^ 0x800000) - 0x800000;
}

struct EntryCase { int index; int rate; int bits; const char* name; };
} // namespace

class LibraryEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P (LibraryEntry, EntryHasItsFormatNameAndDecodesToPeakScaledTaps)
{
    const auto c = GetParam();
    int size = 0;
    const auto* data = static_cast<const unsigned char*> (ImpulseLibrary::getEntry (c.index, size));
    ASSERT_NE (data, nullptr);

    const auto info = parse (data, size);
    EXPECT_EQ (info.format, 1);
    EXPECT_EQ (info.channels, 1);
    EXPECT_EQ (info.rate, c.rate);
    EXPECT_EQ (info.bits, c.bits);
    EXPECT_EQ (info.name, std::string (c.name));
    ASSERT_NE (info.pcm, nullptr);
    const int frames = info.pcmBytes / (c.bits / 8);
    ASSERT_GE (frames, Convolution::numTaps);

    int peak = 0;
    for (int i = 0; i < Convolution::numTaps; ++i)
        peak = std::max (peak, std::abs (sampleAt (info, i)));
    // A zero peak would make the expected scaling below divide by zero.
    ASSERT_GT (peak, 0);

    std::array<float, Convolution::numTaps> taps {};
    ASSERT_TRUE (ImpulseLibrary::decode (c.index, taps));
    float largest = 0.0f;
    for (int i = 0; i < Convolution::numTaps; ++i)
    {
        // Each tap is the raw sample over the peak times 0.15, so a sample at half the peak
        // magnitude becomes 0.075.
        ASSERT_NEAR (taps[(size_t) i], (double) sampleAt (info, i) / peak * 0.15, 1e-6) << i;
        largest = std::max (largest, std::abs (taps[(size_t) i]));
    }
    EXPECT_FLOAT_EQ (largest, 0.15f);
}

// Entry 0 is the only 48 kHz, 24-bit entry and has no name; entries 1 to 8 are 16-bit.
INSTANTIATE_TEST_SUITE_P (NineEntries, LibraryEntry,
    ::testing::Values (EntryCase { 0, 48000, 24, "" },
                       EntryCase { 1, 22046, 16, "FX Heart Beat" },
                       EntryCase { 2, 44092, 16, "FX Metal Pipe" },
                       EntryCase { 3, 44092, 16, "FX Metal Pole" },
                       EntryCase { 4, 44092, 16, "FX Thick Glass L" },
                       EntryCase { 5, 44092, 16, "FX Police Siren" },
                       EntryCase { 6, 44092, 16, "FX Radar Signal" },
                       EntryCase { 7, 44092, 16, "FX Stream" },
                       EntryCase { 8, 44092, 16, "Glass Vase" }));

TEST (LibraryEntry, AnIndexOutsideTheLibrarySelectsTheRecorder)
{
    int sizeOf0 = 0, size = 0;
    const void* recorder = ImpulseLibrary::getEntry (0, sizeOf0);
    // Both 9, one past the last entry, and -1 return entry 0's data pointer and its size.
    EXPECT_EQ (ImpulseLibrary::getEntry (9, size), recorder);
    EXPECT_EQ (ImpulseLibrary::getEntry (-1, size), recorder);
    EXPECT_EQ (size, sizeOf0);
}
