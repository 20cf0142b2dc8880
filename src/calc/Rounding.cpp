#include "calc/Rounding.h"

#include <QtGlobal>

#include <cmath>
#include <vector>

namespace {
constexpr double kNearIntegerTolerance = 1e-10;
// The pi of the angle conversion, as the double 3.141592653589793.
constexpr double kPi = 3.141592653589793;

long double PowerOfTen(int n) // n >= 0; exact in extended precision up to 10^27
{
    // Each power up to 10^27 is exact in the 64-bit significand: the table holds the same
    // values as the repeated products below.
    static constexpr long double kPowers[] = {
        1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L,
        1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
        1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    constexpr int kExact = static_cast<int>(sizeof kPowers / sizeof kPowers[0]);
    if (n < kExact)
        return kPowers[n];
    long double p = kPowers[kExact - 1];
    for (int i = kExact - 1; i < n; ++i)
        p *= 10.0L;
    return p;
}
// Inlined into the rounding below (the exported function cannot be).
inline long double Scale(long double x, int n)
{
    return n >= 0 ? x * PowerOfTen(n) : x / PowerOfTen(-n);
}

// 10^n as doubles, for the n whose product with any double is exact in extended precision.
constexpr double kDoublePowers[] = {1e0, 1e1, 1e2, 1e3, 1e4};
constexpr int kExactDoubleProducts = static_cast<int>(sizeof kDoublePowers / sizeof kDoublePowers[0]);
constexpr double kAllWholeFrom = 4503599627370496.0; // 2^52: every double from here on is whole

// k / 10 for k = 0, 1, 2, ... as the rounding forms it (the extended quotient stored as a
// double): every distance of a run ends here, up to the 60 km reach and well beyond.
constexpr int kTenthsInTable = 4096;
const std::vector<double> &Tenths()
{
    static const std::vector<double> table = [] {
        std::vector<double> t(kTenthsInTable);
        for (int k = 0; k < kTenthsInTable; ++k)
            t[static_cast<size_t>(k)] = static_cast<double>(Scale(static_cast<long double>(k), -1));
        return t;
    }();
    return table;
}
} // namespace

long double ScaleByPowerOfTen(long double x, int n)
{
    return Scale(x, n);
}

double RoundToDecimals(double x, int n)
{
    return RoundHalfAwayFromZero(x, n < 0 ? 0 : n); // as CRound with digits n + 1
}

double RoundHalfAwayFromZero(double x, int n)
{
    // y := x * 10^n stored as a double. For n <= 4, 10^n has at most 11 significant bits, so
    // the extended product of a double and 10^n is exact in its 64-bit significand and
    // storing it rounds once: the same value as the double product, without the x87 unit.
    const double y = (n >= 0 && n < kExactDoubleProducts) ? x * kDoublePowers[n]
                                                          : static_cast<double>(Scale(x, n));
    // The whole part and the fraction, both with the sign of y, as modf splits them: below
    // 2^52 a truncation to a 64-bit integer is exact; above it every double is whole.
    double whole = y;
    double fraction = 0.0;
    if (std::fabs(y) < kAllWholeFrom) {
        whole = std::copysign(static_cast<double>(static_cast<qint64>(y)), y);
        fraction = y - whole; // exact: y and its whole part share their leading bits
    }
    const double a = std::fabs(fraction);
    if (a > kNearIntegerTolerance && 1.0 - a < kNearIntegerTolerance)
        return static_cast<double>(Scale(y, -n));
    if (a >= 0.5)
        whole += std::signbit(y) ? -1.0 : 1.0;
    // A whole number of tenths (a distance) is read from the table of the same quotients.
    if (n == 1 && !std::signbit(whole) && whole < kTenthsInTable)
        return Tenths()[static_cast<size_t>(whole)];
    return static_cast<double>(Scale(whole, -n));
}

double CeilAtDigit(double x, int n)
{
    const double t = static_cast<double>(ScaleByPowerOfTen(x, n));
    return static_cast<double>(ScaleByPowerOfTen(std::ceil(t), -n));
}

double FloorAtDigit(double x, int n)
{
    const double t = static_cast<double>(ScaleByPowerOfTen(x, n));
    return static_cast<double>(ScaleByPowerOfTen(std::floor(t), -n));
}

double CeilToSignificant(double x, int n)
{
    const QString s = FloatToText(x);
    const int point = static_cast<int>(s.indexOf(QLatin1Char('.'))) + 1; // 1-based, 0 = none
    int decimals = 0;
    if (point == 0)
        decimals = n - static_cast<int>(s.size());
    else if (x >= 0)
        decimals = n - point + 1; // n minus the digits before the point
    else
        decimals = n - point + 2; // the minus sign is not a digit
    return CeilAtDigit(x, decimals);
}

double RadiansToDegrees(double x)
{
    const long double degrees = static_cast<long double>(x) * 180.0L * (1.0L / kPi);
    return static_cast<double>(degrees);
}
