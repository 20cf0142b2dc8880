#include "calc/Rounding.h"

#include "calc/CRound.h"

#include <cmath>

namespace {
// The pi of the angle conversion, as the double 3.141592653589793.
constexpr double kPi = 3.141592653589793;

long double PowerOfTen(int n) // n >= 0; exact in extended precision up to 10^27
{
    long double p = 1.0L;
    for (int i = 0; i < n; ++i)
        p *= 10.0L;
    return p;
}
} // namespace

long double ScaleByPowerOfTen(long double x, int n)
{
    return n >= 0 ? x * PowerOfTen(n) : x / PowerOfTen(-n);
}

double RoundToDecimals(double x, int n)
{
    CRound round;
    round.SetMethod(CRoundCore::kMethodHalfAwayFromZero);
    round.SetDigits(n + 1);
    return round.Round(x);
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
