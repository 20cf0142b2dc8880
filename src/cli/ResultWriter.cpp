/*
 * Writes priced rows as CSV, JSON or an aligned table. The order of calls is SetExtraColumns if
 * wanted, Begin, WriteRows for each job's list, then End; Begin already writes the CSV header, so
 * later columns would be missing from it. RowCells turns a row into strings in the order of
 * CsvColumns, and each format works on those by index. In JSON all jobs share one array, with
 * firstJson_ carrying the comma state between calls. Write does not check for errors; End reads
 * them from the stream.
 */
#include "cli/ResultWriter.h"

#include "calc/CDisplayCalcResultList.h"
#include "cli/CliReport.h"
#include "estimate/ResultCells.h"
#include "estimate/ResultTable.h"
#include "platform/Conversions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// One-line headers for the aligned table on screen.
const QStringList &TableHeaders()
{
    // Matches the first 15 entries of CsvColumns in order; only the two site coordinates are left
    // out. WriteTable and the alignment in WriteAligned depend on that.
    static const QStringList headers = {
        QStringLiteral("#"),
        QStringLiteral("名称"),
        QStringLiteral("直接距離"),
        QStringLiteral("運搬距離"),
        QStringLiteral("確定距離"),
        QStringLiteral("方向"),
        QStringLiteral("処分費"),
        QStringLiteral("単位"),
        QStringLiteral("出典"),
        QStringLiteral("手入力"),
        QStringLiteral("確定処分費"),
        QStringLiteral("運搬費"),
        QStringLiteral("合計"),
        QStringLiteral("順位"),
        QStringLiteral("変更距離"),
    };
    return headers;
}

QJsonValue JsonNumberOrNull(const QString &cell)
{
    // An empty cell means no value and must not turn into the number 0.
    if (cell.isEmpty())
        return QJsonValue::Null;
    return QJsonValue(TextToDouble(cell));
}

// Numeric columns become JSON numbers, the empty total and rank null, the rest strings.
QJsonObject JsonRow(const QStringList &cells, const QStringList &extraNames = {})
{
    // Positions in CsvColumns, counted from 0. Left out, and so written as strings, are 1, 5, 7, 8
    // and 14: name, direction, unit, source and change_distance. Inserting a column shifts these
    // numbers.
    static const QList<int> numeric = {0, 2, 3, 4, 6, 9, 10, 11, 12, 13, 15, 16};
    QJsonObject object;
    const QStringList &names = CsvColumns();
    for (int i = 0; i < names.size(); ++i)
        object.insert(names[i], numeric.contains(i) ? JsonNumberOrNull(cells[i]) : QJsonValue(cells[i]));
    for (qsizetype i = 0; i < extraNames.size(); ++i) {
        // value gives an empty string past the end, so a missing added cell becomes null. The
        // fixed columns above are read with cells[i] and must all be present.
        const QString &cell = cells.value(names.size() + i);
        object.insert(extraNames[i], cell.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(cell));
    }
    return object;
}

} // namespace

QStringList RowCells(const CDisplayCalcResultData &row, int rowNumber, FloatTextMemo &memo)
{
    // These cells have to fill the first 15 columns, so that the coordinates appended below land
    // at 15 and 16, under site_x and site_y.
    QStringList cells = ResultCells(row, rowNumber, &memo);
    cells.append(memo.Text(row.GetSiteX()));
    cells.append(memo.Text(row.GetSiteY()));
    return cells;
}

QByteArray JsonJobItem(const QString &jobId, const std::vector<QStringList> &rows)
{
    return JsonJobItem(jobId, rows, {});
}

QByteArray JsonJobItem(const QString &jobId, const std::vector<QStringList> &rows, const QStringList &extraNames)
{
    // Uses no state of ResultWriter and returns the object without comma or line break, so the
    // caller has to place the separators between items.
    QJsonArray array;
    for (const QStringList &cells : rows)
        array.append(JsonRow(cells, extraNames));
    QJsonObject job;
    job.insert(QStringLiteral("job"), jobId);
    job.insert(QStringLiteral("rows"), array);
    return QJsonDocument(job).toJson(QJsonDocument::Compact);
}

const QStringList &CsvColumns()
{
    static const QStringList columns = {
        QStringLiteral("row"),
        QStringLiteral("name"),
        QStringLiteral("straight_distance"),
        QStringLiteral("haul_distance"),
        QStringLiteral("confirmed_distance"),
        QStringLiteral("direction"),
        QStringLiteral("disposal_fee"),
        QStringLiteral("unit"),
        QStringLiteral("source"),
        QStringLiteral("manual_fee"),
        QStringLiteral("confirmed_fee"),
        QStringLiteral("haul_cost"),
        QStringLiteral("total"),
        QStringLiteral("rank"),
        QStringLiteral("change_distance"),
        QStringLiteral("site_x"),
        QStringLiteral("site_y"),
    };
    return columns;
}

ResultWriter::ResultWriter(std::FILE *out, OutputFormat format, bool best)
    : out_(out), format_(format), best_(best)
{
}

void ResultWriter::Write(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out_);
}

// cells must return one cell per name, in the same order: the aligned table indexes a row by
// header and would run past the end of a shorter one.
void ResultWriter::SetExtraColumns(const QStringList &names,
                                   std::function<QStringList(const CDisplayCalcResultData &)> cells)
{
    extraNames_ = names;
    extraCells_ = std::move(cells);
}

void ResultWriter::Begin()
{
    // Nothing is written for a table, as WriteTable prints its headers again for each list.
    if (format_ == OutputFormat::Csv) {
        WriteCsvLine(CsvColumns() + extraNames_);
    } else if (format_ == OutputFormat::Json) {
        Write(QStringLiteral("["));
    }
}

bool ResultWriter::End()
{
    // With no row written the bracket closes directly, giving "[]"; otherwise it goes on a line of
    // its own.
    if (format_ == OutputFormat::Json)
        Write(firstJson_ ? QStringLiteral("]\n") : QStringLiteral("\n]\n"));
    // A write that failed on the way (a full disk, a closed pipe) leaves the stream's error
    // set; the flush is the last write and is checked like the others.
    const bool flushed = std::fflush(out_) == 0;
    return flushed && !std::ferror(out_);
}

void ResultWriter::WriteCsvLine(const QStringList &cells)
{
    QString line; // built once: a batch writes a line per job
    line.reserve(256);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += CsvField(cells[i]);
    }
    line += QLatin1Char('\n');
    Write(line);
}

void ResultWriter::WriteRows(CDisplayCalcResultList &list)
{
    std::vector<QStringList> rows;
    int rowNumber = 0;
    // Walks the list with the list's own cursor, so the caller's position in it is lost.
    for (list.First(); !list.IsEnd(); list.Next()) {
        // Counts skipped rows as well: with best_ set, a winner in fourth place is still printed
        // as row 4 and can be found in the full list.
        ++rowNumber;
        const CDisplayCalcResultData &row = *list.Current();
        if (best_ && row.GetRank() != 1)
            continue;
        rows.push_back(RowCells(row, rowNumber, floatTexts_));
        if (extraCells_)
            rows.back() += extraCells_(row);
        // Stops at the first row of rank 1, so of several sharing that rank one is printed. A list
        // without rank 1 gives no row.
        if (best_)
            break;
    }
    switch (format_) {
    case OutputFormat::Csv:
        for (const QStringList &cells : rows)
            WriteCsvLine(cells);
        break;
    case OutputFormat::Json: {
        for (const QStringList &cells : rows) {
            // The separator goes before each object, because at this point it is not known whether
            // another row or job will follow.
            Write(firstJson_ ? QStringLiteral("\n") : QStringLiteral(",\n"));
            firstJson_ = false;
            Write(QString::fromUtf8(QJsonDocument(JsonRow(cells, extraNames_)).toJson(QJsonDocument::Compact)));
        }
        break;
    }
    case OutputFormat::Table:
        WriteTable(rows);
        break;
    }
}

void ResultWriter::WriteTable(const std::vector<QStringList> &rows)
{
    // The site coordinates are not shown on screen; added columns follow the table's own.
    QStringList headers = TableHeaders();
    std::vector<QStringList> shown = rows;
    // A row holds 15 table cells, 2 coordinates and then the added cells. Joining mid(0, 15) and
    // mid(17) closes the gap, so that added cells stand under their headers. Without added columns
    // no cut is needed, as WriteAligned stops at the last header and never reaches the
    // coordinates.
    if (!extraNames_.isEmpty()) {
        headers += extraNames_;
        for (QStringList &r : shown)
            r = r.mid(0, TableHeaders().size()) + r.mid(CsvColumns().size());
    }
    WriteAligned(headers, shown);
}

void ResultWriter::WriteAligned(const QStringList &headers, const std::vector<QStringList> &rows)
{
    // The headers set the number of columns: a row may be longer, its surplus cells being ignored,
    // but not shorter.
    const int columns = static_cast<int>(headers.size());
    std::vector<int> widths(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        widths[static_cast<size_t>(c)] = DisplayWidth(headers[c]);
        for (const QStringList &r : rows)
            widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], DisplayWidth(r[c]));
    }
    auto line = [&](const QStringList &cells) {
        QString text;
        for (int c = 0; c < columns; ++c) {
            const QString &cell = cells[c];
            // Never negative, since widths was taken over the headers and all rows: a cell 4 wide
            // in a column 10 wide gets 6 spaces. Added columns, from index 15 on, count as text
            // below and are left-aligned.
            const int pad = widths[static_cast<size_t>(c)] - DisplayWidth(cell);
            // Numbers right-aligned, texts left-aligned, as in a printed estimate.
            const bool numeric = c == 0 || c == 2 || c == 3 || c == 4 || (c >= 9 && c <= 13) || c == 6;
            if (c > 0)
                text += QStringLiteral("  ");
            if (numeric)
                text += QString(pad, QLatin1Char(' ')) + cell;
            else
                text += cell + (c + 1 < columns ? QString(pad, QLatin1Char(' ')) : QString());
        }
        Write(text + QLatin1Char('\n'));
    };
    line(headers);
    for (const QStringList &r : rows)
        line(r);
}
