/*
 * Turns one CalcConditions into calls on the driver and supplies two of the panel's condition
 * items. For the package method, the haul type decides which displayed texts become search words,
 * and their number picks the SetPackageConditions overload. The other method hands its indexes
 * over directly. The refuse item is read from an INI file whose folder is chosen by testing for
 * the file itself.
 */
#include "estimate/ConditionModel.h"

#include "calc/COutputDataManager.h"
#include "datastore/IniReader.h"
#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>

QString DidText(bool did)
{
    return did ? QStringLiteral("有り") : QStringLiteral("無し");
}

QStringList PackageSearchWords(const CalcConditions &c)
{
    const QString did = DidText(c.did);
    PackageFurtherChoice choice{};
    // An empty list matches none of the word counts in ApplyConditions, so SetPackageConditions is
    // then not called, though the district prices are still set.
    if (!PackageHaulTypeChoice(c.haulType, choice))
        return {};
    switch (choice) {
    case PackageFurtherChoice::DebrisWorkAndLoading:
        return {c.haulTypeText, c.debrisWorkText, c.loadingText, did};
    case PackageFurtherChoice::RefuseAndDumpTruck:
        return {c.haulTypeText, c.refuseTypeText,
                c.dumpTruckBrought ? QStringLiteral("持込") : QStringLiteral("貸与"), did};
    case PackageFurtherChoice::None:
        return {c.haulTypeText, did};
    case PackageFurtherChoice::LoadClass:
        return {c.haulTypeText, c.loadClassText, did};
    }
    // Reached only when choice holds none of the values listed above; the result then means the
    // same as a haul type without a search.
    return {};
}

void ApplyConditions(COutputDataManager &driver, const CalcConditions &c)
{
    driver.SelectCostItem(c.costItem);
    if (c.method == kPackageMethod) {
        const QStringList words = PackageSearchWords(c);
        if (words.size() == 2)
            driver.SetPackageConditions(words[0], words[1]);
        else if (words.size() == 3)
            driver.SetPackageConditions(words[0], words[1], words[2]);
        else if (words.size() == 4)
            driver.SetPackageConditions(words[0], words[1], words[2], words[3]);
        driver.SetPackageDistrictPrices(c.district);
    } else {
        driver.SetBugakariConditions(c.district, c.did, c.costItem, c.haulType);
    }
}

QString RefuseTypeFilePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("EncodeResult/SPJinkai_RowSource.ini"));
}

QString RefuseTypeFolder()
{
    const QString current = QDir::currentPath();
    return QFileInfo::exists(RefuseTypeFilePath(current)) ? current : AppDataFolder();
}

QString ReadRefuseTypeItem(const QString &folder)
{
    const IniReader ini(RefuseTypeFilePath(folder));
    return ini.ReadString(QStringLiteral("堆積塵芥"), QStringLiteral("1"),
                          QStringLiteral("ｺﾝｸﾘｰﾄ塊等の重量物"));
}

QString LoadClassItem()
{
    return QStringLiteral("ｱｽﾌｧﾙﾄ塊");
}
