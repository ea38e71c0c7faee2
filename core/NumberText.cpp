#include "NumberText.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace NumberText
{
namespace
{
bool isSpace (char c) noexcept   { return c == ' ' || (c >= 9 && c <= 13); }
bool isDigit (char c) noexcept   { return c >= '0' && c <= '9'; }
bool isLetter (char c, char lower) noexcept { return c == lower || c == lower - ('a' - 'A'); }

const char* skipSpace (const char* p, const char* end) noexcept
{
    while (p != end && isSpace (*p))
        ++p;
    return p;
}

std::string_view viewOf (const juce::String& text) noexcept
{
    // The raw bytes: the readers look only at ASCII, so they never decode the text.
    return std::string_view (text.toRawUTF8());
}

// Significant digits kept from the mantissa, one more than a double needs for rounding.
constexpr int maxSignificantDigits = 18;

// Decimal exponents beyond which every mantissa of up to 18 digits is infinite or zero as a
// double; the framework decided these two ranges without converting, and so do we.
constexpr std::int64_t maxExponent = std::numeric_limits<double>::max_exponent10 + 1;
constexpr std::int64_t minExponent = std::numeric_limits<double>::min_exponent10 - 1;

// An exponent this large already lies far outside both limits; further digits only keep it there.
constexpr std::int64_t exponentCap = 1000000000;
} // namespace

int parseInt (std::string_view text) noexcept
{
    const char* p = skipSpace (text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();

    bool negative = false;
    if (p != end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';

    // Magnitudes past 2^31 all end up at the same end of the range.
    constexpr std::int64_t limit = (std::int64_t) std::numeric_limits<int>::max() + 1;
    std::int64_t magnitude = 0;
    for (; p != end && isDigit (*p); ++p)
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (*p - '0');

    if (negative)
        return magnitude >= limit ? std::numeric_limits<int>::min() : (int) -magnitude;
    return magnitude >= limit ? std::numeric_limits<int>::max() : (int) magnitude;
}

int parseInt (const juce::String& text) noexcept
{
    return parseInt (viewOf (text));
}

double parseDouble (std::string_view text) noexcept
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const char* end = text.data() + text.size();
    const char* p = skipSpace (text.data(), end);

    auto at = [&p, end] (int offset) { return end - p > offset ? p[offset] : '\0'; };

    bool negative = false;
    if (p != end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';

    if (isLetter (at (0), 'n'))
        return isLetter (at (1), 'a') && isLetter (at (2), 'n') ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    if (isLetter (at (0), 'i'))
        return isLetter (at (1), 'n') && isLetter (at (2), 'f') ? (negative ? -infinity : infinity) : 0.0;

    // The mantissa's first 18 significant digits and its point, as text for from_chars.
    // Integer digits past those raise the exponent; fraction digits past them are dropped,
    // and zeros after the point count among the 18.
    char buffer[48];
    int length = 0;
    int significant = 0;
    std::int64_t extraExponent = 0;
    bool pointFound = false, leadingZeros = false, anyNonZero = false;

    for (; p != end; ++p)
    {
        const char c = *p;
        if (isDigit (c))
        {
            if (significant >= maxSignificantDigits)
            {
                if (! pointFound)
                    ++extraExponent;
                continue;
            }
            if (! pointFound && significant == 0 && c == '0')
            {
                leadingZeros = true;
                continue;
            }
            buffer[length++] = c;
            ++significant;
            anyNonZero = anyNonZero || c != '0';
        }
        else if (c == '.' && ! pointFound)
        {
            buffer[length++] = '.';
            pointFound = true;
        }
        else
        {
            break;
        }
    }

    if (! leadingZeros && significant == 0)
        return 0.0;

    std::int64_t exponent = extraExponent;
    if (p != end && (*p == 'e' || *p == 'E'))
    {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (q != end && (*q == '-' || *q == '+'))
            negativeExponent = *q++ == '-';

        std::int64_t written = 0;
        for (; q != end && isDigit (*q); ++q)
            if (written < exponentCap)
                written = written * 10 + (*q - '0');

        exponent += negativeExponent ? -written : written;
    }

    // Zeros stay zeros whatever the exponent says, and keep their sign.
    if (! anyNonZero)
        return negative ? -0.0 : 0.0;

    if (exponent < minExponent)
        return negative ? -0.0 : 0.0;
    if (exponent > maxExponent)
        return negative ? -infinity : infinity;

    // Mantissa and exponent as one decimal text, so the result is rounded once, as the
    // framework's was.
    char* out = buffer + length;
    if (exponent != 0)
    {
        *out++ = 'e';
        out = std::to_chars (out, buffer + sizeof (buffer), exponent).ptr;
    }

    double value = 0.0;
    const auto result = std::from_chars (buffer, out, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = exponent > 0 ? infinity : 0.0;   // the mantissa alone always fits
    else if (result.ec != std::errc())
        return 0.0;

    return negative ? -value : value;
}

double parseDouble (const juce::String& text) noexcept
{
    return parseDouble (viewOf (text));
}

int intAttribute (const juce::XmlElement& element, juce::StringRef name) noexcept
{
    return parseInt (element.getStringAttribute (name));
}

double doubleAttribute (const juce::XmlElement& element, juce::StringRef name) noexcept
{
    return parseDouble (element.getStringAttribute (name));
}
} // namespace NumberText
