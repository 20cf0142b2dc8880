#include "calc/CRoundCore.h"

#include "calc/Rounding.h"

#include <cmath>

namespace {
constexpr double kNearIntegerTolerance = 1e-10;
}

double CRoundCore::Apply(double x) const
{
    if (method_ != kMethodHalfAwayFromZero || kind_ != kKindDecimalPlaces)
        return x;
    const int n = digits_ - 1 < 0 ? 0 : digits_ - 1;
    const double y = static_cast<double>(ScaleByPowerOfTen(x, n));
    double whole = 0.0;
    const double fraction = std::modf(y, &whole); // both carry the sign of y
    const double a = std::fabs(fraction);
    if (a > kNearIntegerTolerance && 1.0 - a < kNearIntegerTolerance)
        return static_cast<double>(ScaleByPowerOfTen(y, -n));
    if (a >= 0.5)
        whole += std::signbit(y) ? -1.0 : 1.0;
    return static_cast<double>(ScaleByPowerOfTen(whole, -n));
}
