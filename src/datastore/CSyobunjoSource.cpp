#include "datastore/CSyobunjoSource.h"

#include "datastore/DataFolder.h"
#include "datastore/LoadReport.h"
#include "datastore/TextRules.h"
#include "datastore/UnicodeStrFunc.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"

#include <QVarLengthArray>

namespace {

constexpr int kMinSiteFields = 22;

// The plain comma split of a site line, as views: the same fields as SplitAtCommas (no
// quoting, no trimming, an empty line has none) without a string per field.
QVarLengthArray<QStringView, 32> CommaFields(const QString &line)
{
    QVarLengthArray<QStringView, 32> fields;
    if (line.isEmpty())
        return fields;
    const QStringView view(line);
    qsizetype start = 0;
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (view[i] == QLatin1Char(',')) {
            fields.append(view.mid(start, i - start));
            start = i + 1;
        }
    }
    fields.append(view.mid(start));
    return fields;
}

} // namespace

CSyobunjoSource::CSyobunjoSource()
{
    LoadSites();
    LoadCoordinates();
}

void CSyobunjoSource::LoadSites()
{
    sitePath_ = GetDataFilePath(QStringLiteral("DT19"));
    QStringList lines;
    if (!ReadTableOrReport(QStringLiteral("DT19"), lines))
        return; // no site table: every list is empty
    // Sites share a handful of cost-item texts: map each distinct text once.
    QHash<QString, QString> halfWidthOf;
    // Units and sources repeat from site to site: one shared text each.
    QHash<QStringView, QString> shared;
    const auto intern = [&shared](QStringView text) {
        auto known = shared.constFind(text);
        if (known == shared.cend()) {
            const QString copy = text.toString();
            known = shared.insert(QStringView(copy), copy);
            return copy;
        }
        return known.value();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto fields = CommaFields(lines.at(i));
        if (fields.size() < kMinSiteFields)
            continue; // header and empty lines
        SiteLine site;
        site.lineNumber = static_cast<int>(i + 1);
        site.siteCode = fields[5].toString();
        site.costItemText = fields[6].toString();
        auto known = halfWidthOf.constFind(site.costItemText);
        if (known == halfWidthOf.cend())
            known = halfWidthOf.insert(site.costItemText, ToHalfWidth(site.costItemText));
        site.halfWidthCostItem = known.value();
        site.name = fields[7].toString();
        site.feeText = fields[10].toString();
        site.unit = intern(fields[11]);
        site.source = intern(fields[21]);
        siteLines_.push_back(std::move(site));
    }
    // Title, column-header and district lines come before the sites; a last line shorter than
    // a site line means the file ends inside a line.
    qsizetype last = lines.size() - 1;
    while (last >= 0 && lines.at(last).isEmpty())
        --last;
    if (last >= 0) {
        const qsizetype fields = CommaFields(lines.at(last)).size();
        if (fields < kMinSiteFields)
            ReportShortLastLine(sitePath_, static_cast<int>(last + 1), fields, kMinSiteFields);
    }
    feeReported_.assign(siteLines_.size(), false);
}

void CSyobunjoSource::LoadCoordinates()
{
    coordinatePath_ = GetDataFilePath(QStringLiteral("DC01"));
    if (!ReadTableOrReport(QStringLiteral("DC01"), coordinateLines_))
        return; // no coordinate table: every site keeps 0, 0
    coordinateReported_.assign(static_cast<size_t>(coordinateLines_.size()), false);
    firstLineOfKey_.reserve(coordinateLines_.size());
    for (qsizetype i = 0; i < coordinateLines_.size(); ++i) {
        const QStringList fields = SplitCommaText(coordinateLines_.at(i));
        if (fields.size() < 2) {
            // A line without a code can be found by no site; an empty line is no fault.
            if (!fields.isEmpty())
                ReportMalformedLine(coordinatePath_, static_cast<int>(i + 1),
                                    QStringLiteral("処分場コードがありません"));
            continue;
        }
        // The first line of a code wins, as a search from the top would find it.
        const QString key = fields.at(1).toCaseFolded();
        if (!firstLineOfKey_.contains(key))
            firstLineOfKey_.insert(key, static_cast<int>(i));
    }
}

bool CSyobunjoSource::Fee(const SiteLine &line, qint32 &fee) const
{
    if (line.feeText.isEmpty()) {
        fee = 0;
        return true;
    }
    if (TryTextToInt(line.feeText, fee))
        return true;
    const size_t index = static_cast<size_t>(&line - siteLines_.data());
    if (index < feeReported_.size() && !feeReported_[index]) {
        feeReported_[index] = true;
        ReportMalformedLine(sitePath_, line.lineNumber,
                            QStringLiteral("処分費 \"%1\" が整数ではありません").arg(line.feeText));
    }
    return false;
}

bool CSyobunjoSource::Coordinates(const QString &siteCode, double &x, double &y) const
{
    const auto found = firstLineOfKey_.constFind(siteCode.toCaseFolded());
    if (found == firstLineOfKey_.cend())
        return false;
    const int lineIndex = found.value();
    const QStringList fields = SplitCommaText(coordinateLines_.at(lineIndex));
    QString problem;
    double fx = 0.0;
    double fy = 0.0;
    if (fields.size() < 4)
        problem = QStringLiteral("座標の欄がありません");
    else if (!fields.at(2).isEmpty() && !TryTextToDouble(fields.at(2), fx))
        problem = QStringLiteral("X 座標 \"%1\" が数値ではありません").arg(fields.at(2));
    else if (!fields.at(3).isEmpty() && !TryTextToDouble(fields.at(3), fy))
        problem = QStringLiteral("Y 座標 \"%1\" が数値ではありません").arg(fields.at(3));
    if (!problem.isEmpty()) {
        if (!coordinateReported_[static_cast<size_t>(lineIndex)]) {
            coordinateReported_[static_cast<size_t>(lineIndex)] = true;
            ReportMalformedLine(coordinatePath_, lineIndex + 1, problem);
        }
        return false;
    }
    x = fx;
    y = fy;
    return true;
}
