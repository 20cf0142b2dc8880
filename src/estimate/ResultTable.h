#pragma once

#include "estimate/ResultConditions.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

class CDisplayCalcResultList;

// The results table as the results tab hands it out (saved, copied, printed): the 15 column
// headers of the grid and, in display order, each row's cell texts (ResultCells, row numbers
// from 1), then the source column (SourceColumnHeader, RowSourceText).
struct ResultTable {
    QStringList headers; // line breaks as "\r\n", as on screen
    QList<QStringList> rows;
};

ResultTable ShownResultTable(const CDisplayCalcResultList &list);
// Its headers: the grid's and the source column's.
QStringList ShownResultHeaders();

// A header on one line, for a spreadsheet's header row: the screen's line breaks dropped
// ("直接\r\n参考\r\n距離" -> "直接参考距離").
QString OneLineHeader(const QString &header);

// A cell as it may leave the program for a spreadsheet. A text that begins with "=", "+",
// "-", "@", a tab or a carriage return would be run by the spreadsheet as a formula (site names
// and other texts come from reference data outside the program), so such a text gets an
// apostrophe in front, which makes the spreadsheet keep it as text. A number stays as it is:
// a cell is a number when the whole of it is a decimal number as the program writes one, an
// optional "-", digits, optionally "." and digits, optionally "e" with an optional sign and
// digits ("-150000", "-12.5", "-0", "1e-05"). "-" alone, "-1+2" or "-東" are texts.
QString SpreadsheetCell(const QString &cell);

// One CSV field: the cell made safe (SpreadsheetCell), then quoted, with doubled quotes, when
// it holds a comma, a quote or a line break (RFC 4180).
QString CsvField(const QString &cell);
// CsvField over UTF-8 bytes, appended to out: the same bytes as CsvField(cell) in UTF-8. A
// plain cell (a letter or digit first, then printable ASCII without comma or quote) is copied
// in one pass; any other goes through CsvField.
void AppendCsvField(std::string &out, std::string_view utf8);

// The saved CSV: UTF-8 with a byte-order mark and CRLF line ends, so that a spreadsheet
// program on Windows opens it with the Japanese intact. The condition lines (label, value)
// come first, then an empty line, the one-line header row and the rows.
QByteArray ResultCsv(const ResultConditions &conditions, QDate made, const ResultTable &table);

// Tab-separated text for the clipboard: the one-line header row, then the given rows (indexes
// into table.rows, in the order given), each line ended by "\n". Each cell is made safe
// (SpreadsheetCell), then its tabs and line breaks become spaces, so every cell pastes into
// one spreadsheet cell.
QString ResultTsv(const ResultTable &table, const QList<int> &rows);
