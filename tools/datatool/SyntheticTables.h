#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

// The texts of the synthetic runtime folder, one function per file. The choice-list texts
// are those of the shipped data (data/generate.py), since the package titles must contain
// exactly the words the condition panel passes.
namespace synth {

// Small text helpers shared by the table writers.
inline QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
inline QStringList Qs(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list.append(Q(t));
    return list;
}
// A number with a fixed count of decimals, as the price tables write it.
inline QString Fixed(double x, int decimals)
{
    return QString::number(x, 'f', decimals);
}

struct Choices {
    QStringList packageItems;             // SPHimoku, in cost-item order
    std::vector<QStringList> packageHaul; // SPSyubetsu, by cost item
    std::vector<QStringList> debrisWork;  // SPGaraHassei, by cost item
    QStringList loadingSections;          // SPTsumikomiKubun sections, lists 0-3
    std::vector<QStringList> loading;     // their items
    QStringList labourItems;              // Himoku
    QStringList labourSections;           // Syubetsu sections
    std::vector<QStringList> labourHaul;  // their items
    QString refuseKind;
    QString loadClass;
};
const Choices &ShippedChoices();

QStringList DistrictNames();
QStringList DistrictTable();
QStringList AreaPriceTable();
QStringList BasePriceTable();
QStringList TruckPriceTable1();
QStringList TruckPriceTable2();
QStringList LabourHaulTable();
QStringList PackageTable(int packages);
// The site table and the coordinate table of the same sites.
void SiteTables(int sites, QStringList &siteLines, QStringList &coordinateLines);

// INI texts (UTF-8, written with a byte-order mark).
QString SiteCostItemsIni();
QString QuantitiesIni();
QString ChoiceListIni(const QStringList &sections, const std::vector<QStringList> &items, bool keyed);
QString RefuseKindIni();
QString WebDefinitionIni();
QString VersionIni();

} // namespace synth
