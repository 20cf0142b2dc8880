#pragma once

#include "estimate/ResultConditions.h"
#include "estimate/ResultTable.h"

#include <QDate>
#include <QString>

class QPagedPaintDevice;

// The results table on paper: landscape pages of kResultRowsPerPage rows each, every page
// headed by the conditions and the column headers and numbered "n / N" at the foot; the rank
// colours of the three cheapest sites are kept as on screen.
constexpr int kResultRowsPerPage = 40;

// Pages a table of that many rows takes (at least one: an empty table still prints its head).
int ResultPageCount(int rows);

// Lays out and draws the table on device (a printer or a PDF writer) in landscape on the
// device's paper. Answers false when the device could not be painted on.
bool PrintResultTable(QPagedPaintDevice &device, const ResultConditions &conditions, QDate made,
                      const ResultTable &table);

// A path that names a PDF (".pdf" in any case); a table saved elsewhere is CSV.
bool IsPdfPath(const QString &path);

// The table as a PDF file of A4 pages at path, without a printer dialog, through the safe
// replace of platform/SafeFile (an existing file is replaced only by a complete one). On
// failure error names the file and the reason.
bool ExportResultPdf(const QString &path, const ResultConditions &conditions, QDate made,
                     const ResultTable &table, QString &error);
