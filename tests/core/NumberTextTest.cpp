/*
 * Checks NumberText's parsers against the framework's own String conversions and against defined
 * limits. Ordinary and junk texts must give the same double, bit for bit, and the same int as
 * getDoubleValue and getIntValue. Texts whose exponent or digit count runs past range must give
 * infinity or a signed zero, and ints past range clamp to the int limits. Every finite float
 * formatted by ParameterXml::formatNumber must parse back to the same bits, and a missing XML
 * attribute reads as zero.
 */
#include "core/NumberText.h"
#include "core/ParameterXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Expected results for overflowing doubles and clamped ints.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// Any two NaNs count as equal whatever their sign or payload; every other pair is compared byte
// for byte, so 0.0 against -0.0 fails where == would pass.
bool sameBits (double a, double b)
{
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b);
    return std::memcmp (&a, &b, sizeof (a)) == 0;
}

// Builds the long digit runs used below, such as 400 nines or 1100 zeros.
juce::String repeated (const char* piece, int times)
{
    return juce::String::repeatedString (piece, times);
}
} // namespace

//======================================================================================
// Ordinary texts read exactly as the framework read them, side by side: whatever a saved
// project or preset holds keeps its value to the bit.
namespace
{
class NumberTextAsBefore : public ::testing::TestWithParam<const char*> {};
} // namespace

TEST_P (NumberTextAsBefore, DoubleMatchesTheFramework)
{
    // The text is read as UTF-8 so the multi-byte entries in the list become characters rather
    // than separate bytes.
    const auto text = juce::String (juce::CharPointer_UTF8 (GetParam()));
    const double before = text.getDoubleValue(), now = NumberText::parseDouble (text);
    EXPECT_TRUE (sameBits (now, before)) << "'" << GetParam() << "' now " << now << ", before " << before;
}

TEST_P (NumberTextAsBefore, IntMatchesTheFramework)
{
    const auto text = juce::String (juce::CharPointer_UTF8 (GetParam()));
    EXPECT_EQ (NumberText::parseInt (text), text.getIntValue()) << "'" << GetParam() << "'";
}

INSTANTIATE_TEST_SUITE_P (Texts, NumberTextAsBefore, ::testing::Values (
    // what this plug-in writes
    "0", "1", "0.5", "13", "-1", "127", "40", "0.69999998807907104492", "9.9999997473787516356e-06",
    "0.3333333432674407959", "1e+20", "0.000244140625", "7.62939453125e-06", "-2.5",
    "0.00012345678901234567", "3.4028234663852885981e+38", "1.4012984643248170709e-45",
    // written by hand or by other tools
    "  0.25", "\t\n\r 7", "+3.5", "-0.75", "1e3", "1E-3", "2.5e+2", ".5", "5.", "-.5", "007", "-007.50",
    "0.1", "0.2", "0.3", "0.123456789012345678901234",
    "1.7976931348623157e308", "1e308", "1e309", "2.2250738585072014e-308", "1e-307", "1e-308", "1e-309",
    "4.9406564584124654e-324", "3.5e38", "1e-50", "123456789e-320",
    // partial numbers and junk after them
    "123abc", "0.5junk", "1.2.3", "1e", "1e+", "1e-", "1ex", "1e5.5", "1,5", "0x10", " 1 2", "12 ", "-3.9",
    "1e0005", "1e-0000000000000000000003", "5.e3", "-.5e-3", "0.e1", "00000000000000000000000000001.5",
    // nothing parsable
    "", " ", ".", "-", "+", "-.", "e5", "abc", "- 5", "--5", "+-5", "\xc2\xa0" "5", "\xd9\xa1",
    // not numbers
    "nan", "NaN", "-nan", "nAnx", "inf", "-Inf", "+INF", "infinity", "in", "na", "-n", "i"));

// Long digit runs read as doubles as before (as ints the framework wrapped them round).
namespace
{
// Reuses the string parameter type under its own suite so these texts run only the double
// comparison.
class NumberTextLongDigitsAsBefore : public NumberTextAsBefore {};
} // namespace

TEST_P (NumberTextLongDigitsAsBefore, DoubleMatchesTheFramework)
{
    const juce::String text (GetParam());
    EXPECT_TRUE (sameBits (NumberText::parseDouble (text), text.getDoubleValue())) << GetParam();
}

INSTANTIATE_TEST_SUITE_P (Texts, NumberTextLongDigitsAsBefore, ::testing::Values (
    "12345678901234567890123", "99999999999999999999", "-123456789012345678901234567890.5e-10",
    "0.000000000000000000000000000000000001234e30"));

//======================================================================================
// Where the framework overflowed (undefined behaviour) or gave a plainly wrong value, each
// text now has one defined result.
namespace
{
// name labels the generated test, text is what gets parsed, and expected is compared through
// sameBits, so the sign of a zero matters.
struct ParsedDoubleCase { const char* name; juce::String text; double expected; };

class NumberTextDefined : public ::testing::TestWithParam<ParsedDoubleCase> {};
} // namespace

TEST_P (NumberTextDefined, DoubleHasASaneValue)
{
    const double value = NumberText::parseDouble (GetParam().text);
    EXPECT_TRUE (sameBits (value, GetParam().expected)) << value;
}

// The final lambda names each generated test by its case's name field instead of an index.
INSTANTIATE_TEST_SUITE_P (Texts, NumberTextDefined, ::testing::Values (
    ParsedDoubleCase { "ExponentPastInt", "1e2147483648", inf },
    ParsedDoubleCase { "TwentyDigitExponent", "1e99999999999999999999", inf },
    ParsedDoubleCase { "NegativeHugeExponent", "-1e99999999999", -inf },
    ParsedDoubleCase { "TinyExponent", "1e-99999999999", 0.0 },
    ParsedDoubleCase { "NegativeTinyExponent", "-1e-2147483649", -0.0 },
    ParsedDoubleCase { "HugeExponentOfAFraction", "0.5e-99999999999999999999", 0.0 },
    ParsedDoubleCase { "ExponentWithLeadingZeros", "1e000000000000000000000002", 100.0 },
    ParsedDoubleCase { "ZeroAtHugeExponent", "0e400", 0.0 },
    ParsedDoubleCase { "ZerosAtHugeExponent", "-0.000e99999999999", -0.0 },
    ParsedDoubleCase { "NegativeZero", "-0", -0.0 },
    ParsedDoubleCase { "NegativeZeroWithPoint", "-0.", -0.0 },
    ParsedDoubleCase { "FourHundredNines", repeated ("9", 400), inf },
    ParsedDoubleCase { "ElevenHundredDigits", "1" + repeated ("0", 1100), inf },
    ParsedDoubleCase { "LongIntegerWithExponent", "1" + repeated ("0", 400) + "e-350", 1.0e50 },
    ParsedDoubleCase { "LongFraction", "0." + repeated ("0", 400) + "1", 0.0 },
    ParsedDoubleCase { "LongIntegerPastAHugeNegativeExponent", repeated ("7", 5000) + "e-99999999999999", 0.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

namespace
{
struct ParsedIntCase { const char* text; int expected; };

class NumberTextIntRange : public ::testing::TestWithParam<ParsedIntCase> {};
} // namespace

TEST_P (NumberTextIntRange, SaturatesInsteadOfWrapping)
{
    EXPECT_EQ (NumberText::parseInt (juce::String (GetParam().text)), GetParam().expected) << GetParam().text;
}

// Values inside the int range read exactly, including intMin, which has no positive twin; any
// larger magnitude clamps to intMax or intMin, however many digits or leading zeros it has.
INSTANTIATE_TEST_SUITE_P (Texts, NumberTextIntRange, ::testing::Values (
    ParsedIntCase { "2147483647", intMax }, ParsedIntCase { "-2147483647", -intMax },
    ParsedIntCase { "-2147483648", intMin },
    ParsedIntCase { "2147483648", intMax }, ParsedIntCase { "-2147483649", intMin },
    ParsedIntCase { "4294967336", intMax },                // the framework wrapped this round to 40
    ParsedIntCase { "-4294967297", intMin },               // ... and this to -1
    ParsedIntCase { "99999999999999999999999999999", intMax }, ParsedIntCase { "-000000000000000000000000012", -12 }));

//======================================================================================
// Every float, written with 20 significant digits, reads back to the same bits: zeros of
// both signs, the smallest subnormals, the largest values and a spread of patterns between.
TEST (NumberText, EveryWrittenFloatReadsBackToTheBit)
{
    // Reinterprets a bit pattern as a float, skips infinities and NaNs, writes it through
    // formatNumber as a double, parses it back, narrows to float and demands identical bits.
    auto check = [] (juce::uint32 bits)
    {
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        if (! std::isfinite (f))
            return;
        const auto text = ParameterXml::formatNumber ((double) f);
        const float back = (float) NumberText::parseDouble (text);
        ASSERT_EQ (std::memcmp (&f, &back, sizeof (f)), 0) << text;
    };

    // Four sweeps of 4096 patterns each: the lowest positive subnormals upwards from zero, the
    // same with the sign bit set, downwards from 0x7f7fffff, the largest finite float, and 2048
    // either side of 0x3f800000, which is 1.0f.
    for (juce::uint32 bits = 0; bits < 4096; ++bits)
    {
        check (bits);
        check (bits | 0x80000000u);
        check (0x7f7fffffu - bits);
        check (0x3f800000u - 2048u + bits);   // around 1
    }

    // A fixed seed keeps the 200000 random patterns the same on every run; check skips any that
    // form NaN or infinity.
    juce::Random random (7);
    for (int i = 0; i < 200000; ++i)
        check ((juce::uint32) random.nextInt());
}

// Present attributes are parsed as int and double; a missing name gives 0 and 0.0 rather than
// failing.
TEST (NumberText, AbsentAttributeReadsAsZero)
{
    juce::XmlElement element ("Gadgets");
    element.setAttribute ("A", "12");
    element.setAttribute ("B", "0.25");
    EXPECT_EQ (NumberText::intAttribute (element, "A"), 12);
    EXPECT_EQ (NumberText::doubleAttribute (element, "B"), 0.25);
    EXPECT_EQ (NumberText::intAttribute (element, "Missing"), 0);
    EXPECT_EQ (NumberText::doubleAttribute (element, "Missing"), 0.0);
}
