#pragma once

#include "platform/Conversions.h" // TextToNumberOr, the lenient text-to-number conversion

#include <QString>

// The rounding toolkit of the estimate. Products with a power of ten are formed in 80-bit
// extended precision and stored back to double; a negative power is applied as a division
// by the positive power, so that for example 3 * 10^-1 is the double nearest 0.3.

// x * 10^n in extended precision (a division by 10^-n when n is negative).
long double ScaleByPowerOfTen(long double x, int n);

// x rounded to n >= 0 decimal places, half away from zero, with the near-integer rule of
// CRoundCore.
double RoundToDecimals(double x, int n);
// The rule itself (CRoundCore's half away from zero to n >= 0 decimals): y := x * 10^n
// stored as a double; a fractional part within 1e-10 of a whole unit (but not zero) leaves
// y * 10^-n unrounded; otherwise a fraction of at least one half moves the whole part one
// unit away from zero.
double RoundHalfAwayFromZero(double x, int n);

// x rounded up (towards +infinity) to a multiple of 10^-n; n = -1 gives the next multiple of
// 10 at or above x, n = -2 of 100.
double CeilAtDigit(double x, int n);
// The same rounded down (towards -infinity).
double FloorAtDigit(double x, int n);

// x rounded up to n significant digits, the digits counted on x's general float text (the
// leading "0" of 0.12345 counts; the minus sign does not).
double CeilToSignificant(double x, int n);

// Radians to degrees: x * 180 * (1 / pi), in extended precision.
double RadiansToDegrees(double x);
