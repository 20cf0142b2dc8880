#pragma once

#include <QString>

// Messages of the table loaders. A table that cannot be read, or a line that cannot be used,
// is reported once and left out, so that start-up is never left half done.

// The open failure of a table file: the failure text (full path and the system's reason)
// under the executable's name, with the warning icon.
void ReportOpenFailure(const QString &failureText);

// A line of a table file that cannot be used: names the file, the 1-based line (or the
// place within the file, when the line number is not known) and what is wrong with it.
// consequence says what was left out; by default the line itself.
void ReportMalformedLine(const QString &path, int lineNumber, const QString &problem,
                         const QString &consequence = QString());
void ReportMalformedPlace(const QString &path, const QString &place, const QString &problem,
                          const QString &consequence = QString());

// A problem of a whole file (not of one of its lines): names the file and says what is
// wrong and what is done about it.
void ReportFileProblem(const QString &path, const QString &problem, const QString &consequence);
