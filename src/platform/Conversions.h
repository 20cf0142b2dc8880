#pragma once

#include <QString>

#include <cstdint>

// The number/text conversions that every part of the program shares. All of them use "."
// as the decimal separator whatever the user's locale.

// General float text: the shortest decimal text of x with at most 15 significant digits,
// without exponent for ordinary magnitudes (12.3, 60, -130000, 4.999).
QString FloatToText(double x);

// Decimal number with optional sign, "." and exponent. Anything else (empty text, blanks
// inside, trailing characters, inf, nan, out of range) is a ConversionError naming the text.
double TextToDouble(const QString &text);

// Decimal integer with optional sign that fits into 32 bits; otherwise a ConversionError.
qint32 TextToInt(const QString &text);

// Like TextToDouble, but answers false instead of throwing.
bool TryTextToDouble(const QString &text, double &value);
bool TryTextToInt(const QString &text, qint32 &value);

// TryTextToDouble over the bytes [first, last) of an ASCII text.
bool TryAsciiToDouble(const char *first, const char *last, double &value);

// Lenient conversion: an empty text or one that is not a number gives fallback, silently.
double TextToNumberOr(const QString &text, double fallback);
