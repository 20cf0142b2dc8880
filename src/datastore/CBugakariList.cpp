#include "datastore/CBugakariList.h"

#include "datastore/DataFolder.h"
#include "datastore/HaulTypes.h"
#include "datastore/IniReader.h"
#include "datastore/LoadReport.h"

#include <QFileInfo>

namespace {
// Load order of the tables; also the order in which a selection searches them.
const char *const kTableNames[] = {
    "直接掘削積込み10t DID無",
    "直接掘削積込み10t DID有",
    "10t DID無",
    "10t DID有",
    "4t DID無",
    "4t DID有",
    "2t DID無 機械",
    "2t DID有 機械",
    "2t DID無 人力",
    "2t DID有 人力",
    "切削10t DID無",
    "切削10t DID有",
};
} // namespace

CBugakariList::CBugakariList()
{
    const QString path = GetDataFilePath(QStringLiteral("DB01"));
    // Without it every haul table is empty; that is reported here once.
    const bool readable = CheckTableOrReport(QStringLiteral("DB01"));
    const IniReader db01(path, IniEncoding::Utf16Le);
    for (const char *name : kTableNames)
        tables_.push_back(std::make_unique<CBugakariData>(QString::fromUtf8(name), db01, path));
    if (readable)
        ReportTablesWithoutBands(path);
}

void CBugakariList::ReportTablesWithoutBands(const QString &path) const
{
    // A table without a band prices every haul at 0 yen and shows "km以下" as its band: a
    // wrong price that looks like a right one, so the file is named at start-up.
    constexpr int kNamesListed = 5;
    QStringList names;
    int empty = 0;
    for (const auto &table : tables_) {
        if (table->BandCount() > 0)
            continue;
        if (++empty <= kNamesListed)
            names.append(QLatin1Char('[') + table->GetName() + QLatin1Char(']'));
    }
    if (empty == 0)
        return;
    ReportFileProblem(QFileInfo(path).absoluteFilePath(),
                      QStringLiteral("運搬距離の帯が 1 つもない表が %1 表あります (%2%3)。")
                          .arg(empty)
                          .arg(names.join(QStringLiteral("、")),
                               empty > names.size() ? QStringLiteral(" ほか") : QString()),
                      QStringLiteral("これらの表を使う歩掛方式の運搬費は 0 円になります。"));
}

QString CBugakariList::GetTableName(bool did, int costItem, int haulType)
{
    const BugakariHaulType *type = FindBugakariHaulType(costItem, haulType);
    if (!type || !type->hasTable)
        return QString();
    const QString withDid = did ? QStringLiteral("DID有") : QStringLiteral("DID無");
    return QString::fromUtf16(type->tablePrefix) + withDid + QString::fromUtf16(type->tableSuffix);
}

bool CBugakariList::SelectTable(bool did, int costItem, int haulType)
{
    const QString name = GetTableName(did, costItem, haulType);
    if (name.isEmpty())
        return false;
    for (cursor_ = 0; cursor_ < tables_.size(); ++cursor_)
        if (tables_[cursor_]->GetName() == name)
            return true;
    return false; // cannot happen: every name above is loaded; the cursor ends past the last
}

const CBugakariData *CBugakariList::Current() const
{
    return cursor_ < tables_.size() ? tables_[cursor_].get() : nullptr;
}

double CBugakariList::LookupBandValue(double d) const
{
    if (const CBugakariData *table = Current())
        return table->LookupBandValue(d);
    return d > kHaulReachKm ? CBugakariData::kBeyondTableValue : 0.0;
}

QString CBugakariList::GetBandText(double d) const
{
    if (const CBugakariData *table = Current())
        return table->GetBandText(d);
    return d > kHaulReachKm ? QStringLiteral("上限値を超えています") : QStringLiteral("km以下");
}
