#include "datastore/CBugakariList.h"

#include "datastore/DataFolder.h"
#include "datastore/HaulTypes.h"
#include "datastore/IniReader.h"

namespace {
// Load order of the tables; also the order in which a selection searches them.
const char *const kTableNames[] = {
    "直接掘削積込み10t DID無", "直接掘削積込み10t DID有", "10t DID無",     "10t DID有",
    "4t DID無",                "4t DID有",                "2t DID無 機械", "2t DID有 機械",
    "2t DID無 人力",           "2t DID有 人力",           "切削10t DID無", "切削10t DID有",
};
} // namespace

CBugakariList::CBugakariList()
{
    const QString path = GetDataFilePath(QStringLiteral("DB01"));
    CheckTableOrReport(QStringLiteral("DB01")); // without it every haul table is empty
    const IniReader db01(path, IniEncoding::Utf16Le);
    for (const char *name : kTableNames)
        tables_.push_back(std::make_unique<CBugakariData>(QString::fromUtf8(name), db01, path));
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
