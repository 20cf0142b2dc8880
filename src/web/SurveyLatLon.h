#pragma once

#include "web/WideScanPattern.h"

#include <QString>
#include <QStringList>

#include <optional>

// Latitude and longitude read from the text of the survey authority's map page, as they go
// to the conversion service: decimal degrees, in the order of the pattern's fields.
struct SurveyLatLon {
    QString first;
    QString second;
};

// The field as a coordinate in decimal degrees, or nothing when it is none:
//  - a whole decimal number ("34.730000", "-0.5") counts as it was scanned; line breaks
//    inside it do not matter (they are removed before the request is sent). It does not count
//    when the text right after it goes on with 度, 分, 秒 (or °, ′, ″) or with more digits: then
//    it is only the start of a longer figure, such as the degrees of "34度43分48秒", and
//    taking it would place the job site kilometres away;
//  - a degree-minute-second text ("34度43分48秒", "136°30′28.5″") counts as its exact value in
//    decimal degrees (DmsToDecimalDegrees).
std::optional<QString> CoordinateFromField(const QString &text, const ScannedField &field);

// Degrees, minutes and seconds as decimal degrees: degrees + minutes / 60 + seconds / 3600,
// computed on whole numbers and written with DecimalPlaces places (rounded half up; trailing
// zeros dropped): "34度43分48秒" -> "34.73", "136度30分0.36秒" -> "136.5001". Minutes and
// seconds must be below 60, seconds may have up to 9 decimal places. Nothing for any other
// text.
std::optional<QString> DmsToDecimalDegrees(const QString &text);
// 1e-10 degree is about 11 micrometres on the ground: finer than any map shows.
inline constexpr int DecimalPlaces = 10;

// Tries the patterns in order on text; the first with which both fields are coordinates wins.
// Nothing when no pattern gives two coordinates.
std::optional<SurveyLatLon> ScanSurveyLatLon(const QString &text, const QStringList &patterns);
