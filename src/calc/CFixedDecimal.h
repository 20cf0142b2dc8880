#pragma once

#include "platform/AppError.h"

#include <QString>

// A value that does not fit the fixed-point decimal asked for (or is not finite).
class DecimalRangeError : public AppError {
public:
    explicit DecimalRangeError(const QString &text)
        : AppError(text) {}
};

// An exact fixed-point decimal: a 128-bit integer count of units of 10^-scale. Sums and
// products are exact (up to 38 digits); a value that would not fit is a DecimalRangeError.
// Money corrections are computed with it where binary doubles would lose a yen.
class CFixedDecimal {
public:
    CFixedDecimal() = default;
    static CFixedDecimal FromInteger(long long value);

    // The double as a decimal of at most precision significant digits with exactly scale
    // decimals: its 18-significant-digit decimal form rounded half away from zero at the last
    // kept decimal, as a fixed-point float-to-text conversion writes it. A value with more
    // than precision - scale digits before the point, or one that is not finite, is a
    // DecimalRangeError.
    static CFixedDecimal FromDouble(double x, int precision, int scale);

    int Scale() const { return scale_; }
    __int128 Units() const { return units_; }

    CFixedDecimal operator+(const CFixedDecimal &other) const;
    CFixedDecimal operator-(const CFixedDecimal &other) const;
    CFixedDecimal operator*(const CFixedDecimal &other) const;
    // Exact division by 10^k (the scale grows by k).
    CFixedDecimal DividedByPowerOfTen(int k) const;

    // Rounded towards -infinity / towards zero to a whole number.
    __int128 Floor() const;
    __int128 Truncate() const;

    int Compare(const CFixedDecimal &other) const; // -1, 0, 1
    bool operator<(const CFixedDecimal &other) const { return Compare(other) < 0; }
    bool operator==(const CFixedDecimal &other) const { return Compare(other) == 0; }

    // The nearest double (the decimal text converted, correctly rounded).
    double ToDouble() const;
    // Plain decimal text with exactly Scale() decimals, e.g. "0.4550000", "-12.50".
    QString ToString() const;

    static constexpr int kMaxDigits = 38;

private:
    CFixedDecimal(__int128 units, int scale)
        : units_(units), scale_(scale) {}
    // This value with a larger scale (exact), or a DecimalRangeError.
    CFixedDecimal Rescaled(int scale) const;

    __int128 units_ = 0;
    int scale_ = 0;
};
