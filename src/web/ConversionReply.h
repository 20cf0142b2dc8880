#pragma once

#include "platform/AppError.h"

#include <QString>

// The survey authority's coordinate-conversion service answers one request with an XML
// document whose root element has a child OutputData with the children publicX and publicY,
// the plane coordinates (X northing, Y easting, metres) as text:
//   <ExportData><OutputData><publicX>-130000.5</publicX><publicY>15000.25</publicY>...
// A refused request answers a document containing the text "ErrMsg" somewhere.

// No usable reply from the conversion service: the reply could not be read, every attempt
// answered an error, or the service did not answer. Ends the capture at the application's
// standard error handler, with the fields left as they were.
class ConversionServiceError : public AppError {
public:
    explicit ConversionServiceError(const QString &text)
        : AppError(text) {}
    QString Caption() const override { return QStringLiteral("座標の変換に失敗"); }
};

// The plane coordinates of a reply, as text; empty when the reply lacks the element.
struct ConversionReply {
    QString publicX;
    QString publicY;
};

// The page text of a reply as the XML reader needs it: blanks and control characters trimmed
// at both ends, and every "\r\n-" replaced by "\r\n" (a browser that shows XML as an
// expandable tree starts each expandable element's line with "-").
QString CleanReplyText(const QString &bodyText);

// Reads publicX and publicY under OutputData under the root element. Throws
// ConversionServiceError when the text is not a well-formed XML document (also when it is
// empty, or when the browser reported the reply's own parse error in its place): its first
// line says in Japanese that the reply could not be read, the second gives the reader's
// detail (line, column and reason, as the XML reader words it).
ConversionReply ReadConversionReply(const QString &xmlText);
