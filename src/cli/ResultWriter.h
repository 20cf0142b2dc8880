#pragma once

#include "cli/CliOptions.h"
#include "estimate/ResultCells.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

class CDisplayCalcResultData;
class CDisplayCalcResultList;

// Writes the result table of one job site to a stream: aligned text for people, CSV (RFC 4180
// quoting, LF line ends) or JSON, UTF-8. (A batch of job sites writes through BatchOutput.)
class ResultWriter {
public:
    ResultWriter(std::FILE *out, OutputFormat format, bool best);

    // Columns added after the table's own (the road-data notes of --road-distances): their
    // names, and the cells of a row. Set before Begin.
    void SetExtraColumns(const QStringList &names, std::function<QStringList(const CDisplayCalcResultData &)> cells);

    void Begin();
    // Writes the rows (all of them, or only rank 1 with --best).
    void WriteRows(CDisplayCalcResultList &rows);
    // Ends the output and flushes it: false when any write failed.
    [[nodiscard]] bool End();

private:
    void WriteCsvLine(const QStringList &cells);
    void WriteTable(const std::vector<QStringList> &rows);
    void WriteAligned(const QStringList &headers, const std::vector<QStringList> &rows);
    void Write(const QString &text);

    std::FILE *out_;
    OutputFormat format_;
    bool best_;
    bool firstJson_ = true;
    FloatTextMemo floatTexts_;
    QStringList extraNames_;
    std::function<QStringList(const CDisplayCalcResultData &)> extraCells_;
};

// The CSV / JSON column names, in order.
const QStringList &CsvColumns();

// The cells of one output row: the 15 cells of the results table and the site coordinates.
QStringList RowCells(const CDisplayCalcResultData &row, int rowNumber, FloatTextMemo &memo);
// The JSON item of one job of a batch: {"job": ID, "rows": [...]}, compact.
QByteArray JsonJobItem(const QString &jobId, const std::vector<QStringList> &rows);
// The same with added columns after the table's own (strings, null when empty).
QByteArray JsonJobItem(const QString &jobId, const std::vector<QStringList> &rows, const QStringList &extraNames);
