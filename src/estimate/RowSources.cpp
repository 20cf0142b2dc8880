/*
 * Loads item lists from sections of INI files in the data folder and puts them into a choice list.
 * The two base classes do the work: one holds a single list, the other holds several and passes
 * the selected one to its target. The classes derived from them supply only file name, section
 * names and reading style. A section's position in the constructor call becomes its list index, so
 * reordering the names changes which list a cost item gets. The switches fill their target as soon
 * as they are constructed.
 */
#include "estimate/RowSources.h"

#include "datastore/CIni.h"
#include "datastore/DataFolder.h"
#include "datastore/IniReader.h"

namespace {
QStringList SectionItems(const IniReader &ini, const QString &section, RowSourceStyle style)
{
    if (style == RowSourceStyle::Lines)
        return ini.ReadSectionLines(section);
    QStringList values;
    CIni::ReadValues(ini, section, values);
    return values;
}
} // namespace

QStringList ReadRowSource(const QString &fileName, const QString &section, RowSourceStyle style)
{
    return SectionItems(IniReader(GetDataFolder() + fileName), section, style);
}

CRowSourceList::CRowSourceList(const QString &fileName, const QString &section, RowSourceStyle style)
    : items_(ReadRowSource(fileName, section, style))
{
}

CRowSourceSwitch::CRowSourceSwitch(const QString &fileName, const QStringList &sections,
                                   RowSourceStyle style, ChoiceTarget &target)
    : target_(target)
{
    // The file is read once for all its lists: a file of many megabytes costs one reading.
    const IniReader ini(GetDataFolder() + fileName);
    // Every section adds a list, even an empty one, so the indexes stay in step with the section
    // names.
    for (const QString &section : sections)
        lists_.push_back(SectionItems(ini, section, style));
}

void CRowSourceSwitch::SelectList(int index)
{
    // Tested before the cast: -1 as size_t would become a huge index.
    if (index < 0 || index >= ListCount())
        return;
    target_.SetItems(lists_[static_cast<size_t>(index)]);
}

const QStringList &CRowSourceSwitch::List(int index) const
{
    // Static, so that the reference returned for an index out of range stays valid after the call.
    static const QStringList none;
    return index >= 0 && index < ListCount() ? lists_[static_cast<size_t>(index)] : none;
}

CHimokuRowSource::CHimokuRowSource()
    : CRowSourceList(QStringLiteral("Himoku_RowSource.ini"), QStringLiteral("処分費目"),
                     RowSourceStyle::Lines)
{
}

CSPHimokuRowSource::CSPHimokuRowSource()
    : CRowSourceList(QStringLiteral("SPHimoku_RowSource.ini"), QStringLiteral("処分費目"),
                     RowSourceStyle::Lines)
{
}

CSyubetsuComboBox::CSyubetsuComboBox(ChoiceTarget &target)
    : CRowSourceSwitch(QStringLiteral("Syubetsu_RowSource.ini"),
                       {QStringLiteral("鉄筋ｺﾝｸﾘｰﾄ塊"), QStringLiteral("無筋ｺﾝｸﾘｰﾄ塊"),
                        QStringLiteral("ｱｽｺﾝ塊")},
                       RowSourceStyle::Lines, target)
{
    SelectList(0);
}

namespace {
QStringList PackageCostItemSections()
{
    // In cost item order, 0 to 2; both switches that use these names depend on it.
    return {QStringLiteral("鉄筋ｺﾝｸﾘｰﾄ殻"), QStringLiteral("無筋ｺﾝｸﾘｰﾄ殻"),
            QStringLiteral("ｱｽﾌｧﾙﾄ殻")};
}
} // namespace

CSPSyubetsuComboBox::CSPSyubetsuComboBox(ChoiceTarget &target)
    : CRowSourceSwitch(QStringLiteral("SPSyubetsu_RowSource.ini"), PackageCostItemSections(),
                       RowSourceStyle::Values, target)
{
    SelectList(0);
}

CSPGaraHasseiComboBox::CSPGaraHasseiComboBox(ChoiceTarget &target)
    : CRowSourceSwitch(QStringLiteral("SPGaraHassei_RowSource.ini"), PackageCostItemSections(),
                       RowSourceStyle::Values, target)
{
    SelectList(0);
}

CSPTsumikomiComboBox::CSPTsumikomiComboBox(ChoiceTarget &target)
    : CRowSourceSwitch(QStringLiteral("SPTsumikomiKubun_RowSource.ini"),
                       {QStringLiteral("ｺﾝｸﾘｰﾄ(無筋･鉄筋)構造物とりこわし"),
                        QStringLiteral("吹付法面取壊し(ﾓﾙﾀﾙ)"), QStringLiteral("舗装版破砕"),
                        QStringLiteral("舗装版破砕積込み(電線共同溝)")},
                       RowSourceStyle::Values, target)
{
    SelectList(0, 0);
}

// Cost items 0 and 1 share a pair of lists, and cost item 2 has its own: (1, 1) gives 1, (2, 0)
// gives 2 and (2, 1) gives 3.
int CSPTsumikomiComboBox::ListIndex(int costItem, int debrisWork)
{
    if (debrisWork != 0 && debrisWork != 1)
        return -1;
    if (costItem == 0 || costItem == 1)
        return debrisWork;
    if (costItem == 2)
        return 2 + debrisWork;
    return -1;
}

void CSPTsumikomiComboBox::SelectList(int costItem, int debrisWork)
{
    const int index = ListIndex(costItem, debrisWork);
    // The base class is named because the two-argument SelectList hides the one-argument one. For
    // a pair without a list the target keeps its items.
    if (index >= 0)
        CRowSourceSwitch::SelectList(index);
}
