/*
 * Turns a calculated result list into a record fit for saving, and a saved record back into the
 * table, CSV and file name of an export. RecordOf copies the shown values row by row; the export
 * functions work from that copy alone and calculate no price again. SavedCsv joins the head from
 * ExportedConditions with the table from SavedTable. Dates are taken from savedAt in local time,
 * so the record needs its version and savedAt before it is exported.
 */
#include "records/EstimateRecord.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CDisplayCalcResultList.h"
#include "estimate/ResultCells.h"
#include "platform/Conversions.h"

namespace {

// In the total and the rank 0 means "not priced" and "not ranked", so the cell stays blank instead
// of showing a price of 0. Fees and distances do not pass through here and print their 0.
QString BlankIfZero(qint32 value)
{
    return value == 0 ? QString() : QString::number(value);
}

// The cells of a saved row, in the column order and text forms of the results table
// (ResultCells): the saved table reads as the shown one did.
QStringList SavedCells(const EstimateRow &row, int rowNumber)
{
    // These are fifteen cells; SavedTable appends the sixteenth, the sources text. The order has
    // to stay that of ShownResultHeaders().
    return {
        QString::number(rowNumber),
        row.name,
        FloatToText(row.straightKm),
        FloatToText(row.haulKm),
        FloatToText(row.confirmedKm),
        row.direction,
        QString::number(row.disposalFee),
        row.unit,
        row.source,
        QString::number(row.manualFee),
        QString::number(row.confirmedFee),
        QString::number(row.haulCost),
        BlankIfZero(row.total),
        BlankIfZero(row.rank),
        row.changeDistanceText,
    };
}

// A row as shown, with the sources of its haul distance and fee.
EstimateRow RowOf(const CDisplayCalcResultData &row)
{
    EstimateRow r;
    r.name = row.GetName();
    r.straightKm = row.GetStraightDistance();
    r.haulKm = row.GetHaulDistance();
    r.confirmedKm = row.GetConfirmedDistance();
    r.direction = row.GetDirection();
    r.disposalFee = row.GetDisposalFee();
    r.unit = row.GetUnit();
    r.source = row.GetSource();
    r.manualFee = row.GetManualDisposalFee();
    r.confirmedFee = row.GetConfirmedDisposalFee();
    r.haulCost = row.GetHaulCost();
    r.total = row.GetTotal();
    r.rank = row.GetRank();
    r.changeDistanceText = row.GetChangeDistanceText();
    r.siteX = row.GetSiteX();
    r.siteY = row.GetSiteY();
    r.haulSource = row.GetHaulDistanceSource();
    r.feeSource = row.GetDisposalFeeSource();
    return r;
}

} // namespace

// Leaves id, version, savedAt, uid, savedBy and the two panel positions at their defaults; the
// caller or the store fills them.
EstimateRecord RecordOf(const CalcConditions &conditions, const ResultConditions &shown, double x,
                        double y, SortMode sortMode, const CDisplayCalcResultList &list,
                        int chosenRow)
{
    EstimateRecord record;
    record.conditions = conditions;
    record.shown = shown;
    record.x = x;
    record.y = y;
    // The texts shown are the general float texts of these numbers.
    TryTextToDouble(shown.latitude, record.latitude);
    TryTextToDouble(shown.longitude, record.longitude);
    record.sortMode = sortMode;
    for (int i = 0; i < list.Count(); ++i)
        record.rows.append(RowOf(*list.Row(i)));
    // An index outside the rows falls back to the first: with 5 rows, 4 is kept while 5 and -1
    // become 0. An empty list also gives 0, which then points at no row.
    record.chosenRow = (chosenRow >= 0 && chosenRow < record.rows.size()) ? chosenRow : 0;
    return record;
}

ResultTable SavedTable(const EstimateRecord &record)
{
    ResultTable table;
    table.headers = ShownResultHeaders();
    for (int i = 0; i < record.rows.size(); ++i)
        table.rows.append(SavedCells(record.rows[i], i + 1) << SourcesText(record.rows[i].haulSource, record.rows[i].feeSource));
    return table;
}

ResultConditions ExportedConditions(const EstimateRecord &record)
{
    ResultConditions head = record.shown;
    // value() gives a default row when the index is out of range, so an estimate without rows has
    // an empty name here and is exported as なし.
    const QString adopted = record.rows.value(record.chosenRow).name;
    head.furtherChoices += QList<std::pair<QString, QString>>{
        {QStringLiteral("版"), QString::number(record.version)},
        {QStringLiteral("保存日時"), record.savedAt.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))},
        {QStringLiteral("採用処分場"), adopted.isEmpty() ? QStringLiteral("なし") : adopted},
    };
    return head;
}

QByteArray SavedCsv(const EstimateRecord &record)
{
    // The date is that of the save, not of the export, so a later export carries the same one.
    // Local time matters: 20:00 UTC is already the next day in Japan.
    return ResultCsv(ExportedConditions(record), record.savedAt.toLocalTime().date(), SavedTable(record));
}

QString SavedFileName(const EstimateRecord &record, const QString &suffix)
{
    const QString name = ProposedResultFileName(record.shown, record.savedAt.toLocalTime().date(), suffix);
    // Cuts the dot and suffix, puts in the version and adds them again: "abc.csv" with suffix
    // "csv" keeps 7 - 3 - 1 = 3 characters and becomes "abc_版2.csv". The suffix is passed without
    // its dot.
    return name.left(name.size() - suffix.size() - 1) + QStringLiteral("_版%1.").arg(record.version) + suffix;
}
