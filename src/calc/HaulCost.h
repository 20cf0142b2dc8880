#pragma once

#include <QtGlobal>

class CSekouPackageData;

// The two haul-cost computations, per distance band (the cost depends on the distance only
// through its band). Amounts are yen per unit of the disposal fee.

// Labour-productivity method, from the band value v (99999 = beyond the table): w := v times
// the haul coefficient, cleared of binary noise by a (10, 6) fixed-point decimal, rounded to
// 2 decimals; f := unit price times w, computed exactly and truncated; rounded up at the
// rounding position (-1: to 10 yen, -2: to 100 yen) and divided by the cost divisor. A value
// too large for the decimals, or a divisor of 0, costs 0.
qint32 BugakariBandHaulCost(double bandValue, double haulCoefficient, qint32 unitPrice,
                            int roundingPosition, int costDivisor);

// Construction-package method, band `band` of the package found last: the band's standard
// unit price E, raised to 4 significant digits, corrected by the truck, base and area
// ratios at current against standard prices plus the remainder of the ratios to 100:
// K := (t1 + t2 + t3 + t4) * E, rounded down to whole yen. A correction divisor of 0 or a
// value too large for the decimals costs 0.
qint32 PackageBandHaulCost(const CSekouPackageData &package, int band);
