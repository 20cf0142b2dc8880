/*
 * Loads one section of DB01 into parallel lists of lower bounds, upper bounds and values, and
 * looks up distances in them. Both constructors end in Load, which keeps the well-formed lines and
 * then derives each upper bound from the next line's start, so the lines must stand in ascending
 * order. LookupBandValue and GetBandText both go through FindBand, so the price and the text for a
 * distance come from the same band.
 */
#include "datastore/CBugakariData.h"

#include "datastore/DataFolder.h"
#include "datastore/HaulTypes.h"
#include "datastore/IniReader.h"
#include "datastore/LoadReport.h"
#include "datastore/TextRules.h"
#include "platform/Conversions.h"

namespace {
const QString kBeyondText = QStringLiteral("上限値を超えています");
const QString kKmOrLess = QStringLiteral("km以下");
constexpr double kBandGapKm = 0.001; // a band ends this far below the next band's start
} // namespace

CBugakariData::CBugakariData(const QString &name)
    : Name(name)
{
    const QString path = GetDataFilePath(QStringLiteral("DB01"));
    Load(IniReader(path, IniEncoding::Utf16Le), path);
}

CBugakariData::CBugakariData(const QString &name, const IniReader &db01, const QString &path)
    : Name(name)
{
    Load(db01, path);
}

void CBugakariData::Load(const IniReader &db01, const QString &path)
{
    const QStringList lines = db01.ReadSectionLines(Name);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = SplitCommaText(lines.at(i));
        double lower = 0.0;
        double value = 0.0;
        QString problem;
        if (fields.size() < 2)
            problem = QStringLiteral("下限と値の二つの欄がありません");
        else if (!TryTextToDouble(fields.at(0), lower))
            problem = QStringLiteral("下限 \"%1\" が数値ではありません").arg(fields.at(0));
        else if (!TryTextToDouble(fields.at(1), value))
            problem = QStringLiteral("値 \"%1\" が数値ではありません").arg(fields.at(1));
        if (!problem.isEmpty()) {
            ReportMalformedPlace(path,
                                 QStringLiteral("区分 [%1] の %2 行目 \"%3\"")
                                     .arg(Name)
                                     .arg(i + 1)
                                     .arg(lines.at(i)),
                                 problem);
            continue; // the band is left out; the table keeps its other bands
        }
        LowerBounds.append(fields.at(0));
        Values.append(fields.at(1));
        lowers_.push_back(lower);
        values_.push_back(value);
    }
    // Starts of 0, 2 and 5 give ends of 1.999, 4.999 and 60. A section without bands still gets
    // the final 60, which is why FindBand counts by lowers_.
    for (size_t j = 1; j < lowers_.size(); ++j)
        UpperBounds.append(FloatToText(lowers_[j] - kBandGapKm));
    UpperBounds.append(FloatToText(kHaulReachKm));
    for (const QString &upper : UpperBounds) {
        // Converted back from the text, so that lookups compare against the very limit that is
        // displayed.
        uppers_.push_back(TextToDouble(upper));
        bandTexts_.append(upper + kKmOrLess);
    }
}

int CBugakariData::FindBand(double d) const
{
    if (d > kHaulReachKm)
        return kBeyondTable;
    // A distance inside the gap matches nothing: 1.9995 lies above an end of 1.999 and below a
    // start of 2. Exactly 60 still belongs to the last band.
    for (size_t i = 0; i < lowers_.size(); ++i)
        if (lowers_[i] <= d && d <= uppers_[i])
            return static_cast<int>(i);
    return kNoBand;
}

double CBugakariData::LookupBandValue(double d) const
{
    const int band = FindBand(d);
    if (band == kBeyondTable)
        return kBeyondTableValue;
    return band == kNoBand ? 0.0 : values_[static_cast<size_t>(band)];
}

QString CBugakariData::GetBandText(double d) const
{
    const int band = FindBand(d);
    if (band == kBeyondTable)
        return kBeyondText;
    return band == kNoBand ? kKmOrLess : bandTexts_.at(band);
}
