#include "calc/CFixedDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kConversionDigits = 18; // significant digits of the float-to-decimal step

// 10^38 is the largest power of ten a signed 128-bit integer holds (its maximum is about 1.7 *
// 10^38), so callers check n first.
__int128 PowerOfTen(int n) // 0 <= n <= 38
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

[[noreturn]] void OutOfRange(const QString &what)
{
    throw DecimalRangeError(QStringLiteral("固定小数点数の範囲を超えています: %1").arg(what));
}

__int128 Magnitude(__int128 v)
{
    return v < 0 ? -v : v;
}

} // namespace

CFixedDecimal CFixedDecimal::FromInteger(long long value)
{
    return CFixedDecimal(value, 0);
}

CFixedDecimal CFixedDecimal::FromDouble(double x, int precision, int scale)
{
    if (!std::isfinite(x))
        OutOfRange(QStringLiteral("%1").arg(x));
    // These limits also keep every later PowerOfTen argument taken from precision within 38.
    if (precision < 1 || precision > kMaxDigits || scale < 0 || scale > precision)
        OutOfRange(QStringLiteral("精度 %1, 小数 %2").arg(precision).arg(scale));
    // "d.ddddddddddddddddde±x": 18 significant digits of x.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", kConversionDigits - 1, x);
    const bool negative = text[0] == '-';
    const char *p = text + (negative ? 1 : 0);
    __int128 digits = 0;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') // the decimal point follows the C locale: skip any
            digits = digits * 10 + (*p - '0');
    // p stands on the 'e', and atoi accepts the sign and leading zeros after it: "e+01" gives 1.
    const int exponent = std::atoi(p + 1);
    // digits * 10^(exponent - 17) is x; the units of 10^-scale are digits * 10^shift.
    const int shift = exponent - (kConversionDigits - 1) + scale;
    __int128 units = 0;
    if (shift >= 0) {
        if (shift > kMaxDigits)
            OutOfRange(QString::fromLatin1(text));
        // Dividing the limit instead of multiplying the digits tests the size without overflowing.
        if (digits != 0 && Magnitude(digits) > PowerOfTen(kMaxDigits) / PowerOfTen(shift))
            OutOfRange(QString::fromLatin1(text));
        units = digits * PowerOfTen(shift);
    } else if (-shift <= kConversionDigits) {
        // Half away from zero at the last kept decimal.
        const __int128 divisor = PowerOfTen(-shift);
        units = digits / divisor;
        // 12.5 at scale 0 has shift -16: the quotient is 12 and the remainder exactly half the
        // divisor, so the result is 13. The sign is applied last, so -12.5 gives -13.
        if ((digits % divisor) * 2 >= divisor)
            ++units;
    } // else every digit lies below the half unit: the value rounds to 0
    // Tested after rounding, which can add a digit: 9.5 with precision 1 and scale 0 becomes 10
    // and is refused.
    if (units >= PowerOfTen(precision))
        OutOfRange(QString::fromLatin1(text));
    return CFixedDecimal(negative ? -units : units, scale);
}

CFixedDecimal CFixedDecimal::Rescaled(int scale) const
{
    // A smaller scale would drop decimals, so only an equal or larger one is accepted.
    if (scale < scale_ || scale > kMaxDigits)
        OutOfRange(ToString());
    __int128 units = 0;
    if (__builtin_mul_overflow(units_, PowerOfTen(scale - scale_), &units))
        OutOfRange(ToString());
    return CFixedDecimal(units, scale);
}

CFixedDecimal CFixedDecimal::operator+(const CFixedDecimal &other) const
{
    // 1.5 + 0.25 becomes 150 + 25 units at scale 2, that is 1.75.
    const int scale = scale_ > other.scale_ ? scale_ : other.scale_;
    const CFixedDecimal a = Rescaled(scale);
    const CFixedDecimal b = other.Rescaled(scale);
    __int128 sum = 0;
    if (__builtin_add_overflow(a.units_, b.units_, &sum))
        OutOfRange(ToString() + QStringLiteral(" + ") + other.ToString());
    return CFixedDecimal(sum, scale);
}

CFixedDecimal CFixedDecimal::operator-(const CFixedDecimal &other) const
{
    return *this + CFixedDecimal(-other.units_, other.scale_);
}

CFixedDecimal CFixedDecimal::operator*(const CFixedDecimal &other) const
{
    const int scale = scale_ + other.scale_;
    __int128 product = 0;
    if (scale > kMaxDigits || __builtin_mul_overflow(units_, other.units_, &product))
        OutOfRange(ToString() + QStringLiteral(" × ") + other.ToString());
    return CFixedDecimal(product, scale);
}

CFixedDecimal CFixedDecimal::DividedByPowerOfTen(int k) const
{
    if (k < 0 || scale_ + k > kMaxDigits)
        OutOfRange(ToString());
    // The units stay as they are: 455 at scale 0 divided by 10^3 is 455 at scale 3, or 0.455.
    return CFixedDecimal(units_, scale_ + k);
}

__int128 CFixedDecimal::Truncate() const
{
    return units_ / PowerOfTen(scale_);
}

__int128 CFixedDecimal::Floor() const
{
    const __int128 whole = Truncate();
    // Integer division cuts towards zero, so a negative value with a fraction needs one less:
    // -12.50 truncates to -12 and floors to -13, while -12.00 stays -12.
    return (units_ < 0 && whole * PowerOfTen(scale_) != units_) ? whole - 1 : whole;
}

int CFixedDecimal::Compare(const CFixedDecimal &other) const
{
    const CFixedDecimal difference = *this - other;
    return difference.units_ < 0 ? -1 : (difference.units_ > 0 ? 1 : 0);
}

QString CFixedDecimal::ToString() const
{
    __int128 magnitude = Magnitude(units_);
    std::string digits;
    // The body runs once even for zero, which therefore gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // Leaves at least one digit before the point: 455 units at scale 7 are padded to 00000455 and
    // become 0.0000455.
    if (static_cast<int>(digits.size()) <= scale_)
        digits.insert(0, static_cast<size_t>(scale_ + 1) - digits.size(), '0');
    if (scale_ > 0)
        digits.insert(digits.size() - static_cast<size_t>(scale_), 1, '.');
    if (units_ < 0)
        digits.insert(digits.begin(), '-');
    return QString::fromStdString(digits);
}

double CFixedDecimal::ToDouble() const
{
    const std::string text = ToString().toStdString();
    double value = 0.0;
    // from_chars expects a '.' whatever the locale, which is what ToString writes.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
