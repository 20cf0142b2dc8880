#include "platform/Conversions.h"

#include "platform/AppError.h"

#include <charconv>
#include <cmath>
#include <string>

QString FloatToText(double x)
{
    // %.15g: up to 15 significant digits, trailing zeros dropped, exponent only for very
    // large or very small magnitudes.
    return QString::number(x, 'g', 15);
}

namespace {

// Whether a decimal text that from_chars found out of range is too small rather than too
// large: the decimal exponent of its first significant digit is negative. Such a text is a
// number that underflows to zero (1e-400), not a conversion error as an overflow (1e400) is.
bool IsUnderflow(const char *begin, const char *end)
{
    const char *p = begin;
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    long long order = 0; // decimal exponent of the first significant digit, before the exponent part
    bool seenDigit = false;
    bool afterPoint = false;
    long long leadingFractionZeros = 0;
    long long integerDigits = 0;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        if (!seenDigit && *p == '0') {
            if (afterPoint)
                ++leadingFractionZeros;
            continue;
        }
        seenDigit = true;
        if (!afterPoint)
            ++integerDigits;
    }
    if (!seenDigit)
        return true; // all zeros is zero whatever the exponent
    order = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    long long exponent = 0;
    if (p != end) {
        ++p; // the 'e'
        bool negative = false;
        if (p != end && (*p == '-' || *p == '+'))
            negative = *p++ == '-';
        for (; p != end; ++p)
            exponent = exponent < 100000 ? exponent * 10 + (*p - '0') : exponent;
        if (negative)
            exponent = -exponent;
    }
    return order + exponent < 0;
}

bool AllowedInNumber(char16_t u)
{
    return (u >= u'0' && u <= u'9') || u == u'.' || u == u'+' || u == u'-' || u == u'e' || u == u'E';
}

// Texts are parsed as they stand: no trimming, so " 12" and "12 " are not numbers.
bool ParseAsciiDouble(const QString &text, double &value)
{
    if (text.isEmpty())
        return false;
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!AllowedInNumber(u))
            return false; // rules out inf, nan, hex and any other letter
        ascii.push_back(static_cast<char>(u));
    }
    return TryAsciiToDouble(ascii.data(), ascii.data() + ascii.size(), value);
}

} // namespace

bool TryAsciiToDouble(const char *first, const char *last, double &value)
{
    if (first == last)
        return false;
    for (const char *p = first; p != last; ++p)
        if (!AllowedInNumber(static_cast<char16_t>(static_cast<unsigned char>(*p))))
            return false;
    const char *begin = first;
    const char *end = last;
    if (*begin == '+')
        ++begin; // from_chars takes no plus sign; a second sign after it is still refused
    if (begin == end || *begin == '+' || (*begin == '-' && begin != first))
        return false;
    double result = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, result, std::chars_format::general);
    if (ec == std::errc::result_out_of_range && ptr == end && IsUnderflow(begin, end)) {
        value = 0.0;
        return true;
    }
    if (ec != std::errc() || ptr != end || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

namespace {

bool ParseAsciiInt(const QString &text, qint32 &value)
{
    if (text.isEmpty())
        return false;
    std::string ascii;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'+' || u == u'-'))
            return false;
        ascii.push_back(static_cast<char>(u));
    }
    const char *begin = ascii.data();
    const char *end = begin + ascii.size();
    if (*begin == '+')
        ++begin;
    if (begin == end || *begin == '+' || (*begin == '-' && begin != ascii.data()))
        return false;
    qint32 result = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, result, 10);
    if (ec != std::errc() || ptr != end)
        return false;
    value = result;
    return true;
}

} // namespace

bool TryTextToDouble(const QString &text, double &value)
{
    return ParseAsciiDouble(text, value);
}

bool TryTextToInt(const QString &text, qint32 &value)
{
    return ParseAsciiInt(text, value);
}

double TextToDouble(const QString &text)
{
    double value = 0.0;
    if (!ParseAsciiDouble(text, value))
        throw ConversionError::NotANumber(text, "floating point value");
    return value;
}

qint32 TextToInt(const QString &text)
{
    qint32 value = 0;
    if (!ParseAsciiInt(text, value))
        throw ConversionError::NotANumber(text, "integer value");
    return value;
}

double TextToNumberOr(const QString &text, double fallback)
{
    double value = 0.0;
    return ParseAsciiDouble(text, value) ? value : fallback;
}
