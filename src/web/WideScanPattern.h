#pragma once

#include <QList>
#include <QString>

#include <optional>

// Scan patterns of the web definitions are written in the conventions of the C library's
// wide-character scanf: %s and %[...] (also written %ls, %l[...]) take string fields, a blank
// in the pattern skips any run of blanks, other characters must match exactly, %% matches "%",
// and %*... skips a number (%*d, %*f, ...) or characters (%*c) without taking a field.
//
// The scan here follows those conventions with fixed rules, so that the same page gives the
// same fields whatever the user's locale (the C library's own scan splits a %s field at an
// ideographic space in a UTF-8 locale but not in the C locale, and reads "1,5" as a number in
// a German one):
//  - a blank is a character Unicode counts as white space (QChar::isSpace), including the
//    ideographic space U+3000 and the no-break space U+00A0;
//  - a skipped number uses "." as its decimal point and ASCII digits;
//  - a character is one UTF-16 code unit, and a range a-b in a scan set compares code units.
//
// Patterns come from a file users can edit, so only a pattern that takes exactly stringFields
// string fields is accepted: its assigning conversions must all be %s or %[...]; other
// conversions are allowed only when suppressed. Positional arguments (%1$s), %n, %c that
// assigns, size modifiers other than l on a string, and unknown conversions are refused.

// One field taken by a scan: its text, and where it ends in the scanned text (the index of the
// first character after it), so that a caller can look at what follows the field.
struct ScannedField {
    QString text;
    qsizetype end = 0;
};

// Scans text with pattern. Nothing when the pattern is refused; otherwise the fields taken, in
// the pattern's order, up to the point where the text stopped matching (fewer than
// stringFields when the scan stopped early).
std::optional<QList<ScannedField>> ScanByPattern(const QString &text, const QString &pattern,
                                                 int stringFields);
