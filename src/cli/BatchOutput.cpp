/*
 * Turns priced jobs into output bytes, as CSV lines or JSON items. The constructor renders the
 * repeated CSV fields into tables, which AppendCsvRow then reads by the indexes in each row;
 * AppendJsonItem uses none of them and rebuilds full rows through the pricing object. No method
 * changes the object after construction, so pricing threads share one instance, each passing its
 * own buffer and memo. Begin supplies only the head; RunJobsBatch writes the JSON closing bracket.
 */
#include "cli/BatchOutput.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CompassDirection.h"
#include "cli/ResultWriter.h"
#include "estimate/ResultTable.h"
#include "platform/Conversions.h"

#include <charconv>
#include <cstring>

namespace {

std::string Field(const QString &cell)
{
    return CsvField(cell).toStdString();
}

// Nine points on each side of the east-west line, 0 to 17, the range CompassName has texts for.
constexpr int kCompassPoints = 18;

} // namespace

// The pricing object is held by reference and must outlive this one.
BatchOutput::BatchOutput(const BatchPricing &pricing, OutputFormat format)
    : pricing_(pricing), format_(format)
{
    // JSON leaves the tables empty, so AppendCsvRow may run only when the format is Csv.
    if (format_ != OutputFormat::Csv)
        return;
    // Kept in the order of Sites(), because a row's site number indexes this table directly.
    for (const BatchPricing::Site &site : pricing.Sites())
        sites_.push_back(SiteFields{Field(site.data->GetName()), Field(site.data->GetUnit()),
                                    Field(site.data->GetSource()), Field(FloatToText(site.x)),
                                    Field(FloatToText(site.y))});
    for (int k = 0; k < BatchPricing::kTenthsInReach; ++k) {
        distances_.push_back(Field(FloatToText(pricing.KmOfTenths(k))));
        changeTexts_.push_back(Field(pricing.ChangeText(k)));
    }
    for (int point = 0; point < kCompassPoints; ++point)
        compass_.push_back(Field(CompassName(point)));
    noHaulDistance_ = Field(FloatToText(0.0));
    noCompassPoint_ = Field(CompassName(kNoCompassPoint));
}

std::string BatchOutput::Begin() const
{
    // No line break here: each item brings its own, so a batch without items closes as "[]".
    if (format_ == OutputFormat::Json)
        return "[";
    std::string header = Field(QStringLiteral("job"));
    for (const QString &column : CsvColumns()) {
        header += ',';
        header += Field(column);
    }
    header += '\n';
    return header;
}

void BatchOutput::AppendJob(std::string_view jobId, const BatchPricing::Job &job, bool firstItem, FloatTextMemo &memo,
                            std::string &out) const
{
    if (format_ == OutputFormat::Json) {
        AppendJsonItem(jobId, job, firstItem, memo, out);
        return;
    }
    // A job without rows adds nothing here, whereas JSON still gets an item for it.
    for (const BatchPricing::Row &row : job.rows)
        AppendCsvRow(jobId, job, row, out);
}

void BatchOutput::AppendCsvRow(std::string_view jobId, const BatchPricing::Job &job, const BatchPricing::Row &row,
                               std::string &out) const
{
    const SiteFields &site = sites_[static_cast<size_t>(row.site)];
    // A negative tenths value marks a distance outside the tables; its texts are then formed for
    // this row alone.
    const bool tabled = row.tenths >= 0;
    std::string oddKm;
    std::string oddText;
    if (!tabled) {
        oddKm = Field(FloatToText(row.km));
        oddText = Field(job.oddTexts[static_cast<size_t>(row.oddText)]);
    }
    const std::string &km = tabled ? distances_[static_cast<size_t>(row.tenths)] : oddKm;
    const std::string &change = tabled ? changeTexts_[static_cast<size_t>(row.tenths)] : oddText;
    const std::string &compass = row.compassPoint >= 0 && row.compassPoint < kCompassPoints
                                     ? compass_[static_cast<size_t>(row.compassPoint)]
                                     : noCompassPoint_;
    // The rest of the line is put together in one piece: its texts, seven whole numbers of
    // at most kNumberBytes each, and the separators.
    constexpr size_t kNumberBytes = 16;
    // An upper bound in bytes: 17 commas and the line end make the 18. The copies below check
    // nothing, so a new column must be added here too.
    const size_t most = site.name.size() + 2 * km.size() + noHaulDistance_.size() + compass.size() + site.unit.size() + site.source.size() + change.size() + site.x.size() + site.y.size() + 7 * kNumberBytes + 18;
    // Appended before start is taken, since the bound leaves out the id's length.
    AppendCsvField(out, jobId);
    const size_t start = out.size();
    out.resize(start + most);
    char *p = out.data() + start;
    const auto put = [&p](const std::string &text) {
        std::memcpy(p, text.data(), text.size());
        p += text.size();
    };
    const auto number = [&p, &put](qint32 value) {
        if (value < 0) {
            // The longest, -2147483648, takes 11 of the 16 bytes.
            put(Field(QString::number(value))); // CsvField decides; never longer than kNumberBytes
            return;
        }
        p = std::to_chars(p, p + kNumberBytes, value).ptr;
    };
    // In the order of CsvColumns, after the job.
    *p++ = ',';
    number(row.rowNumber);
    *p++ = ',';
    put(site.name);
    *p++ = ',';
    put(km); // straight-line
    *p++ = ',';
    put(noHaulDistance_);
    *p++ = ',';
    put(km); // confirmed
    *p++ = ',';
    put(compass);
    *p++ = ',';
    number(row.fee);
    *p++ = ',';
    put(site.unit);
    *p++ = ',';
    put(site.source);
    *p++ = ',';
    number(0); // no typed fee in a batch
    *p++ = ',';
    number(row.fee); // confirmed fee
    *p++ = ',';
    number(row.haulCost);
    *p++ = ',';
    if (row.total != 0) // blank when 0
        number(row.total);
    *p++ = ',';
    // A rank of 0 also leaves its cell blank; the commas stay, so later columns keep their places.
    if (row.rank != 0)
        number(row.rank);
    *p++ = ',';
    put(change);
    *p++ = ',';
    put(site.x);
    *p++ = ',';
    put(site.y);
    *p++ = '\n';
    // Cuts off the unused part of the bound: a fee of 1200 fills 4 of its 16 bytes.
    out.resize(static_cast<size_t>(p - out.data()));
}

void BatchOutput::AppendJsonItem(std::string_view jobId, const BatchPricing::Job &job, bool firstItem,
                                 FloatTextMemo &memo, std::string &out) const
{
    // The rows as the driver holds them, through the same cells and JSON as ResultWriter.
    std::vector<QStringList> rows;
    for (const BatchPricing::Row &r : job.rows) {
        const CDisplayCalcResultData row = pricing_.RowData(job, r);
        rows.push_back(RowCells(row, r.rowNumber, memo));
    }
    const QByteArray item =
        JsonJobItem(QString::fromUtf8(jobId.data(), static_cast<qsizetype>(jobId.size())), rows);
    // The separator goes before the item, so none trails the last: two jobs give "[", A, ",", B.
    // RunJobsBatch sets firstItem in reading order, so it holds even when blocks are priced out of
    // order.
    out += firstItem ? "\n" : ",\n";
    out.append(item.constData(), static_cast<size_t>(item.size()));
}
