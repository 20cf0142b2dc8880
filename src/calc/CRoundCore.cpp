/*
 * Rounds half away from zero, where digits_ 3 keeps two decimals and 1 or less none; other methods
 * or kinds return x unchanged.
 */
#include "calc/CRoundCore.h"

#include "calc/Rounding.h"

double CRoundCore::Apply(double x) const
{
    if (method_ != kMethodHalfAwayFromZero || kind_ != kKindDecimalPlaces)
        return x;
    return RoundHalfAwayFromZero(x, digits_ - 1 < 0 ? 0 : digits_ - 1);
}
