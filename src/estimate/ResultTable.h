#pragma once

#include "estimate/ResultConditions.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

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

// One CSV field: quoted, with doubled quotes, when it holds a comma, a quote or a line break
// (RFC 4180).
QString CsvField(const QString &cell);

// The saved CSV: UTF-8 with a byte-order mark and CRLF line ends, so that a spreadsheet
// program on Windows opens it with the Japanese intact. The condition lines (label, value)
// come first, then an empty line, the one-line header row and the rows.
QByteArray ResultCsv(const ResultConditions &conditions, QDate made, const ResultTable &table);

// Tab-separated text for the clipboard: the one-line header row, then the given rows (indexes
// into table.rows, in the order given), each line ended by "\n". Tabs and line breaks inside
// a cell become spaces, so every cell pastes into one spreadsheet cell.
QString ResultTsv(const ResultTable &table, const QList<int> &rows);
