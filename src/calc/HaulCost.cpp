#include "calc/HaulCost.h"

#include "calc/CFixedDecimal.h"
#include "calc/Rounding.h"
#include "datastore/CBugakariData.h"
#include "datastore/CSekouPackageData.h"

#include <limits>

namespace {

constexpr __int128 kMaxYen = std::numeric_limits<qint32>::max();
constexpr __int128 kMinYen = std::numeric_limits<qint32>::min();

// One correction term: 0.01 * factor * (price / standard) * (ratio / factor), left to right
// in extended precision, stored as a double, cleared to 7 decimals by a (10, 7) decimal and
// rounded to 5 decimals.
double CorrectionTerm(double factor, double price, double standard, double ratio)
{
    long double t = 1.0L / 100; // percent
    t *= factor;
    t *= static_cast<long double>(price) / standard;
    t *= static_cast<long double>(ratio) / factor;
    const double cleared = CFixedDecimal::FromDouble(static_cast<double>(t), 10, 7).ToDouble();
    return RoundToDecimals(cleared, 5);
}

} // namespace

qint32 BugakariBandHaulCost(double bandValue, double haulCoefficient, qint32 unitPrice,
                            int roundingPosition, int costDivisor)
{
    if (bandValue == CBugakariData::kBeyondTableValue || costDivisor == 0)
        return 0;
    try {
        const double product = static_cast<double>(static_cast<long double>(bandValue) * haulCoefficient);
        // 1.3 * 0.35 lies just below 0.455 as a double; six decimals make it 0.455 again.
        double w = CFixedDecimal::FromDouble(product, 10, 6).ToDouble();
        w = RoundToDecimals(w, 2);
        // Exactly in decimal: 40,450 * 0.58 is 23,461, not 23,460.999... of a double.
        const CFixedDecimal f = CFixedDecimal::FromInteger(unitPrice) * CFixedDecimal::FromDouble(w, 18, 2);
        const __int128 truncated = f.Truncate();
        if (truncated > kMaxYen || truncated < kMinYen)
            return 0;
        const double g = CeilAtDigit(static_cast<double>(truncated), roundingPosition);
        if (!(g >= static_cast<double>(kMinYen) && g <= static_cast<double>(kMaxYen)))
            return 0;
        return static_cast<qint32>(static_cast<qint32>(g) / costDivisor);
    } catch (const DecimalRangeError &) {
        return 0;
    }
}

qint32 PackageBandHaulCost(const CSekouPackageData &p, int band)
{
    if (band < 0)
        return 0; // beyond 60 km or beyond the last band
    if (p.GetTruckFactor() == 0.0 || p.GetBaseFactor() == 0.0 || p.GetAreaFactor() == 0.0 || p.GetTruckStandardPrice() == 0.0 || p.GetBaseStandardPrice() == 0.0 || p.GetAreaStandardPrice() == 0.0)
        return 0; // the correction has no value: no haul cost rather than a wrong one
    const std::optional<double> bandValue = p.BandValue(band);
    if (!bandValue)
        return 0; // the band's row cannot be used (reported): this row stays unpriced
    try {
        const double e = CeilToSignificant(*bandValue, 4);
        const double t1 = CorrectionTerm(p.GetTruckFactor(), p.GetTruckPrice(),
                                         p.GetTruckStandardPrice(), p.GetTruckRatio());
        const double t2 = CorrectionTerm(p.GetBaseFactor(), p.GetBasePrice(),
                                         p.GetBaseStandardPrice(), p.GetBaseRatio());
        const double t3 = CorrectionTerm(p.GetAreaFactor(), p.GetAreaPrice(),
                                         p.GetAreaStandardPrice(), p.GetAreaRatio());
        // The part of the unit price not covered by the three ratios (percent).
        const double ratioSum = p.GetTruckRatio() + p.GetBaseRatio() + p.GetAreaRatio();
        const CFixedDecimal s = CFixedDecimal::FromDouble(ratioSum, 10, 7);
        const CFixedDecimal t4 = (CFixedDecimal::FromInteger(100) - s).DividedByPowerOfTen(2);
        const double g = (t1 + t2) + t3;
        const CFixedDecimal k = (CFixedDecimal::FromDouble(g, 18, 8) + t4) * CFixedDecimal::FromDouble(e, 18, 8);
        // Rounded down to whole yen; a K between -1 and 0 is no cost at all.
        const CFixedDecimal minusOne = CFixedDecimal::FromInteger(-1);
        if (minusOne < k && k < CFixedDecimal())
            return 0;
        const __int128 yen = k.Floor();
        return (yen > kMaxYen || yen < kMinYen) ? 0 : static_cast<qint32>(yen);
    } catch (const DecimalRangeError &) {
        return 0;
    }
}
