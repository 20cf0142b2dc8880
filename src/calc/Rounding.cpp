#include "calc/Rounding.h"

#include <cmath>

namespace {
constexpr double kNearIntegerTolerance = 1e-10;
// The pi of the angle conversion, as the double 3.141592653589793.
constexpr double kPi = 3.141592653589793;

long double PowerOfTen(int n) // n >= 0; exact in extended precision up to 10^27
{
    // Each power up to 10^27 is exact in the 64-bit significand: the table holds the same
    // values as the repeated products below.
    static constexpr long double kPowers[] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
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
    const double y = static_cast<double>(Scale(x, n));
    double whole = 0.0;
    const double fraction = std::modf(y, &whole); // both carry the sign of y
    const double a = std::fabs(fraction);
    if (a > kNearIntegerTolerance && 1.0 - a < kNearIntegerTolerance)
        return static_cast<double>(Scale(y, -n));
    if (a >= 0.5)
        whole += std::signbit(y) ? -1.0 : 1.0;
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
